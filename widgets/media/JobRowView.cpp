/*
 * Shows a job's name, percentage, image and bar, and keeps them current through two signals. The
 * job's changed signal leads to refresh(), which reads all of the job's values again; a scheme
 * change leads to applyScheme(), which touches colours only. The settings decide the number
 * format, image height, corner radius and, optionally, the colours. The constructor runs both
 * methods once, so the row is complete before any signal arrives.
 */
#include "widgets/media/JobRowView.h"

#include "widgets/media/ProgressBarView.h"
#include "service/media/TransferJob.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/FoundationExtensions.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Draws the image into a new pixmap with rounded corners, at device resolution. The height limit
// only shrinks: a 400 x 300 image with a limit of 150 becomes 200 x 150, and at a dpr of 2 the
// pixmap holds 400 x 300 pixels. Without a limit, or below it, the logical size stays.
QPixmap roundedImage(const QImage &image, std::optional<double> maxHeight, double cornerRadius, qreal dpr)
{
    QSizeF size = image.deviceIndependentSize();
    if (maxHeight && size.height() > *maxHeight)
        size.scale(QSizeF(size.width(), *maxHeight), Qt::KeepAspectRatio);
    QPixmap pixmap((size * dpr).toSize());
    // Set before painting, so the clip path and the image can be given in logical units.
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setClipPath(kit::continuousRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius));
    p.drawImage(QRectF(QPointF(0, 0), size), image);
    return pixmap;
}

} // namespace

QString JobRowSettings::percentText(double progress) const
{
    // The failure marker has to be tested before clamping, which would turn it into an ordinary
    // percentage.
    if (progress == TransferJob::failedProgress)
        return QStringLiteral("Failed");
    const double percent = std::clamp(progress, 0.0, 1.0) * 100;
    // A progress of 0.25 becomes 25, written with no decimals in the whole format and with six
    // otherwise.
    return kit::formattedDecimals(percent, percentFormat == PercentFormat::whole ? 0 : 6) + '%';
}

JobRowView::JobRowView(TransferJob &job, JobRowSettings settings, QWidget *parent)
    : QWidget(parent), job_(&job), settings_(settings), taskName_(new QLabel(this)), percent_(new QLabel(this)),
      image_(new QLabel(this)), bar_(new ProgressBarView(this))
{
    taskName_->setFont(
        typography::kernedFont(TextStyle::title, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    percent_->setFont(typography::kernedFont(typography::systemFont(TextStyle::title3, FontDesign::standard),
                                             FontWeight::regular, KerningLevel::narrow));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(defaultSpacing);
    texts->addWidget(taskName_);
    texts->addWidget(percent_);
    auto *top = new QHBoxLayout;
    top->setSpacing(defaultSpacing);
    top->addLayout(texts);
    // The stretch takes the spare width and pushes the image to the far side of the row.
    top->addStretch();
    top->addWidget(image_, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(defaultSpacing);
    column->addLayout(top);
    column->addWidget(bar_);

    connect(&job, &TransferJob::changed, this, &JobRowView::refresh);
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &JobRowView::applyScheme);
    applyScheme();
    refresh();
}

QString JobRowView::taskNameText() const
{
    return taskName_->text();
}
QString JobRowView::percentText() const
{
    return percent_->text();
}

std::optional<QSize> JobRowView::imageSize() const
{
    // isHidden() reports the flag set by refresh(), so the answer is right even while the row
    // itself is not on screen yet. The size returned is in logical units, not pixels.
    if (image_->isHidden())
        return std::nullopt;
    const QPixmap pixmap = image_->pixmap();
    return (pixmap.deviceIndependentSize()).toSize();
}

double JobRowView::fillWidth() const
{
    return bar_->fillWidth();
}

void JobRowView::refresh()
{
    // Once the job is gone the row keeps what it showed last.
    if (!job_)
        return;
    taskName_->setText(job_->taskName());
    percent_->setText(settings_.percentText(job_->progress()));
    // A failed job gets an empty bar, so the marker value never reaches it as a fraction.
    bar_->setFraction(job_->progress() == TransferJob::failedProgress ? 0 : job_->progress());
    const std::optional<QImage> image = job_->image();
    // A job without an image hides the label, which then takes no space in the row. An old pixmap
    // may stay in it, which is why imageSize() checks for hiding first.
    image_->setVisible(image.has_value());
    if (image)
        image_->setPixmap(roundedImage(*image, settings_.imageMaxHeight, settings_.cornerRadius, devicePixelRatioF()));
}

void JobRowView::applyScheme()
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    // A colours function in the settings replaces all three defaults. It is called again at each
    // scheme change, so it can return different colours for each scheme.
    const JobRowColors colors = settings_.colors ? settings_.colors()
                                                 : JobRowColors{app_palette::hierarchyMedium().resolved(scheme),
                                                                app_palette::hierarchyLow().resolved(scheme),
                                                                app_palette::blueAccent().resolved(scheme)};
    const auto colour = [](QLabel *label, const QColor &color) {
        // Changing a copy of the label's palette leaves its other colour roles as they were.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    colour(taskName_, colors.title);
    colour(percent_, colors.percent);
    bar_->setLook(ProgressBarLook{colors.bar, std::nullopt, settings_.cornerRadius});
}

#include "moc_JobRowView.cpp"
