/*
 * Shows one catalogue sky as a button and keeps its transfer display in step with the download
 * registry. The constructor leaves only the title to a layout, while resizeEvent places the discs,
 * picture and badge by hand. Registry signals are narrowed to the cell's two addresses and lead to
 * updateTransfers, which reads the registry afresh, so the cell stores nothing about transfers but
 * the fractions last drawn. A click hands the record to the hub's applier, whose work comes back
 * to the cell as registry signals.
 */
#include "features/editing/SkyboxCell.h"

#include "features/editing/SkyboxApplier.h"

#include "features/editing/EditingStyle.h"

#include "session/DownloadRegistry.h"

#include "platform/image/RemoteImage.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/StyleEffect.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/Typography.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

// Two pies behind the picture: the background transfer's fraction in the accent colour and, a
// little smaller, the lighting transfer's in yellow.
class SkyDiscs : public QWidget {
public:
    // The child covers part of the button, so it lets the mouse through; otherwise clicks on it
    // would not reach the cell.
    explicit SkyDiscs(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setFractions(double background, double lighting)
    {
        // Progress reports that change neither fraction cost no repaint.
        if (background == background_ && lighting == lighting_)
            return;
        background_ = background;
        lighting_ = lighting;
        update();
    }
    double background() const { return background_; }
    double lighting() const { return lighting_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF whole(rect());
        pie(painter, whole, background_, palette().color(QPalette::Highlight));
        // For a disc 100 wide the inset is 100 * (1 - 0.98) / 2 = 1, so the lighting pie is 98
        // wide. It is drawn second, and a rim of the background pie stays visible around it.
        const double inset = whole.width() * (1 - SkyboxCell::lightingDiscScale) / 2;
        pie(painter, whole.adjusted(inset, inset, -inset, -inset), lighting_, QColor(Qt::yellow));
    }

private:
    // Qt counts pie angles in sixteenths of a degree, and a negative span turns clockwise: a
    // fraction of 0.25 gives a span of -1440, a quarter from twelve to three o'clock. A fraction
    // above 1 is drawn as a full disc.
    static void pie(QPainter &painter, const QRectF &rect, double fraction, const QColor &colour)
    {
        if (fraction <= 0)
            return;
        painter.setBrush(colour);
        // From the top, clockwise.
        painter.drawPie(rect, 90 * 16, -int(std::min(fraction, 1.0) * 360 * 16));
    }

    double background_ = 0;
    double lighting_ = 0;
};

// The two addresses are read from the member skybox_, not from the parameter, which has been moved
// from by then. This relies on skybox_ being declared before them in the class.
SkyboxCell::SkyboxCell(SkyboxData::Micro skybox, Spatial &spatial, DownloadRegistry &registry, QWidget *parent)
    : KitButton(TeraButtonCellStyle(globalSmallCornerRadius), parent), skybox_(std::move(skybox)), spatial_(spatial),
      registry_(registry), background_(recordAddress(skybox_.backgroundImageURL)),
      lighting_(recordAddress(skybox_.lightingEnvironmentImageURL)), discs_(new SkyDiscs(this))
{
    const ColorScheme scheme = shownScheme();
    auto *remote = new imaging::RemoteImage(this);
    remote->setContentMode(imaging::RemoteImage::ContentMode::fill);
    remote->setPlaceholder(
        new SymbolView(QStringLiteral("photo"), badgeSide, app_palette::hierarchyLow().resolved(scheme)));
    remote->setUrl(recordAddress(skybox_.imageURL));
    remote->setAttribute(Qt::WA_TransparentForMouseEvents);
    ClipEffect::apply(*remote, globalCornerRadius);
    // The clip sits on the inner picture and the glow on this wrapper, so the glow follows the
    // rounded outline.
    picture_ = new QWidget(this);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *pictureLayout = new QVBoxLayout(picture_);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(remote);
    StyleEffect::applyShaGlow(
        *picture_, ShaGlow{glowRadius, glowOpacity, QPointF(0, glowOffset), ShaGlow::Dynamic{}, std::nullopt});
    // The glow is drawn from the clipped picture: an arriving picture redraws both effects as one.
    connect(remote, &imaging::RemoteImage::loaded, picture_, qOverload<>(&QWidget::update));

    badge_ = new SymbolView(QStringLiteral("arrow.down.circle"), badgeSide, Qt::white, this);
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *shadow = new QGraphicsDropShadowEffect(badge_);
    shadow->setColor(QColor(0, 0, 0, 84));
    shadow->setBlurRadius(2);
    shadow->setOffset(0);
    badge_->setGraphicsEffect(shadow);

    title_ = new QLabel(QString::fromStdString(skybox_.title), this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Markup in a catalogue title is shown as typed, not rendered.
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title_->setFont(typography::kernedFont(typography::systemFont(TextStyle::callout, FontDesign::standard),
                                           FontWeight::light, KerningLevel::narrow));
    setTextColour(*title_, app_palette::hierarchyMedium().resolved(scheme));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch holds the title at the bottom; resizeEvent fills the room above it.
    column->addStretch(1);
    column->addWidget(title_);

    // A disabled button sends no clicks, so apply is reached only with an applicable sky.
    setEnabled(SkyboxApplier::isApplicable(skybox_));
    connect(this, &QAbstractButton::clicked, this, [this] { SkyboxApplier::of(spatial_, registry_).apply(skybox_); });
    connect(&registry_, &DownloadRegistry::progressChanged, this, [this](const QUrl &url) {
        if (url == background_ || url == lighting_)
            updateTransfers();
    });
    const auto cacheChanged = [this](const QUrl &url) {
        if (url == background_ || url == lighting_)
            updateTransfers();
    };
    connect(&registry_, &DownloadRegistry::finished, this, cacheChanged);
    connect(&registry_, &DownloadRegistry::discarded, this, cacheChanged);
    // Picks up a picture already cached or a transfer already running when the cell is made.
    updateTransfers();
}

bool SkyboxCell::showsDownloadBadge() const
{
    // Asks for the badge's own hidden flag, so the answer holds even while the cell itself is not
    // on screen.
    return !badge_->isHidden();
}

QString SkyboxCell::titleText() const
{
    return title_->text();
}

double SkyboxCell::backgroundProgress() const
{
    return discs_->background();
}

double SkyboxCell::lightingProgress() const
{
    return discs_->lighting();
}

void SkyboxCell::updateTransfers()
{
    // An address without a running transfer counts as 0, which draws no pie.
    discs_->setFractions(registry_.progress(background_).value_or(0), registry_.progress(lighting_).value_or(0));
    // The background alone decides: a lighting picture that is not cached brings up no badge.
    badge_->setHidden(DownloadRegistry::isCached(background_));
}

void SkyboxCell::resizeEvent(QResizeEvent *event)
{
    KitButton::resizeEvent(event);
    // A square picture above the title's one line, as wide as the cell.
    const QRect body = bodyRect().toRect();
    // A body of 120 by 110 with a title 20 high gives min(120, 90) = 90, centred 15 from the left
    // edge. A body lower than the title gives 0, never a negative side.
    const int side = std::max(0, std::min(body.width(), body.height() - title_->sizeHint().height()));
    const QRect square(body.left() + (body.width() - side) / 2, body.top(), side, side);
    discs_->setGeometry(square);
    constexpr int ring = 3; // the discs show around the picture
    picture_->setGeometry(square.adjusted(ring, ring, -ring, -ring));
    badge_->setGeometry(QRect(QPoint(0, 0), QSize(int(badgeSide), int(badgeSide)))
                            .translated(square.center() - QPoint(int(badgeSide) / 2, int(badgeSide) / 2)));
    discs_->lower();
}

#include "moc_SkyboxCell.cpp"
