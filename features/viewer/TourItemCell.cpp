#include "features/viewer/TourItemCell.h"

#include "features/viewer/TourStopImage.h"

#include "scene/Spatial.h"

#include "platform/image/RemoteImage.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/StyleEffect.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// An image covering the widget, aspect ratio kept, cropped at the edges.
class FilledImage : public QWidget {
public:
    explicit FilledImage(QImage image, QWidget *parent = nullptr) : QWidget(parent), image_(std::move(image))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (image_.isNull())
            return;
        const QSizeF covered = image_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image_);
    }

private:
    QImage image_;
};

const QImage *localImage(const TourItem &stop)
{
    const auto *snapshot = dynamic_cast<const TourStopImage *>(stop.localImage.get());
    return snapshot ? &snapshot->image() : nullptr;
}

} // namespace

TourItemCell::TourItemCell(TourItem stop, Spatial *spatial, QWidget *parent)
    : KitButton(TeraButtonCellStyle(globalSmallCornerRadius), parent), tourItem_(std::move(stop)), spatial_(spatial)
{
    frame_ = new QWidget(this);
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *frameLayout = new QHBoxLayout(frame_);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(makePicture());
    StyleEffect::applyShaGlow(*frame_, ShaGlow{glowRadius, glowOpacity, QPointF(0, glowOffset), ShaGlow::Dynamic{},
                                               std::nullopt});

    title_ = new QLabel(QString::fromStdString(tourItem_.title), this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(typography::kernedFont(TextStyle::callout, FontDesign::standard, FontWeight::light,
                                           KerningLevel::narrow));
    title_->setMaximumHeight(QFontMetrics(title_->font()).lineSpacing() * titleLines);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(frame_, 1, Qt::AlignLeft);
    column->addWidget(title_);

    connect(this, &QAbstractButton::clicked, this, &TourItemCell::goToTourItem);
}

QWidget *TourItemCell::makePicture()
{
    QWidget *picture = nullptr;
    if (tourItem_.imageURL && !tourItem_.imageURL->empty()) {
        picture_ = Picture::remote;
        auto *remote = new imaging::RemoteImage;
        remote->setContentMode(imaging::RemoteImage::ContentMode::fill);
        // An address that is no valid URL gives the view no URL.
        remote->setUrl(QUrl(QString::fromStdString(*tourItem_.imageURL), QUrl::StrictMode));
        connect(remote, &imaging::RemoteImage::loaded, this, &TourItemCell::pictureArrived);
        picture = remote;
    } else if (const QImage *image = localImage(tourItem_)) {
        picture_ = Picture::local;
        picture = new FilledImage(*image);
    } else {
        picture_ = Picture::symbol;
        picture = new QWidget;
        auto *centre = new QHBoxLayout(picture);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(new SymbolView(QStringLiteral("arrow.triangle.turn.up.right.circle.fill"), symbolSide,
                                         appPalette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme())),
                          0, Qt::AlignCenter);
    }
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    ClipEffect::apply(*picture, globalCornerRadius);
    return picture;
}

QString TourItemCell::titleText() const { return title_->text(); }

void TourItemCell::resizeEvent(QResizeEvent *event)
{
    KitButton::resizeEvent(event);
    // The picture is square: as wide as the height left beside the title, at most the cell's width.
    const int side = std::max(0, std::min(width(), height() - title_->sizeHint().height()));
    frame_->setFixedSize(side, side);
}

void TourItemCell::goToTourItem()
{
    if (spatial_)
        spatial_->event().send(SpatialEventBridge::GoToTourItem{tourItem_});
}
