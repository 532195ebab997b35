/*
 * Shows a tour stop as a picture above its title and turns a click into a hub event. The
 * constructor settles which kind of picture is used, resizing fixes the side of its square, and
 * painting composes picture, corners and glow for that side. The composed image is kept until a
 * new frame, a new side or a scheme change clears it, or a different pixel ratio is asked for.
 */
#include "features/viewer/TourItemCell.h"

#include "features/viewer/TourStopImage.h"

#include "scene/Spatial.h"

#include "platform/image/RemoteImage.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/EffectCache.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/ShaGlow.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/Symbols.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/Typography.h"

#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

const ShaGlow &pictureGlow()
{
    static const ShaGlow glow{TourItemCell::glowRadius, TourItemCell::glowOpacity, QPointF(0, TourItemCell::glowOffset),
                              ShaGlow::Dynamic{}, std::nullopt};
    return glow;
}

// Composed pictures, shared by the cells showing the same picture at the same size: a page of stops
// without pictures composes the symbol once.
EffectCache &composedPictures()
{
    static EffectCache cache(64);
    return cache;
}

const QImage *localImage(const TourItem &stop)
{
    // The cast gives null both for a stop without a snapshot and for a snapshot of another class;
    // either way the cell keeps its symbol. The result points into the stop's own snapshot, so the
    // constructor copies the image.
    const auto *snapshot = dynamic_cast<const TourStopImage *>(stop.localImage.get());
    return snapshot ? &snapshot->image() : nullptr;
}

} // namespace

TourItemCell::TourItemCell(TourItem stop, Spatial *spatial, QWidget *parent)
    : KitButton(TeraButtonCellStyle(globalSmallCornerRadius), parent), tourItem_(std::move(stop)), spatial_(spatial)
{
    setAccessibleName(QString::fromStdString(tourItem_.title));
    frame_ = new QWidget(this);
    // The frame and the title let the mouse through, so a press on either reaches the button
    // beneath.
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The choice is made once. A stop with an address shows no picture until it arrives and does
    // not turn to its snapshot meanwhile; an empty address counts as none.
    if (tourItem_.imageURL && !tourItem_.imageURL->empty()) {
        picture_ = Picture::remote;
        loadRemotePicture(*tourItem_.imageURL);
    } else if (const QImage *image = localImage(tourItem_)) {
        picture_ = Picture::local;
        image_ = *image;
    }

    title_ = new QLabel(QString::fromStdString(tourItem_.title), this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(
        typography::kernedFont(TextStyle::callout, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    title_->setMaximumHeight(QFontMetrics(title_->font()).lineSpacing() * titleLines);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(frame_, 1, Qt::AlignLeft);
    column->addWidget(title_);

    connect(this, &QAbstractButton::clicked, this, &TourItemCell::goToTourItem);
    // Both the symbol's colour and the glow are painted for a scheme, so an image composed for the
    // old one cannot be kept.
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, [this] {
        composed_ = QImage();
        update();
    });
}

void TourItemCell::loadRemotePicture(const std::string &address)
{
    source_ = new imaging::RemoteImage(this);
    source_->hide();
    source_->setContentMode(imaging::RemoteImage::ContentMode::fill);
    const auto takeFrame = [this] {
        image_ = source_->currentFrame();
        composed_ = QImage();
        update();
    };
    // Both connections are made before the address is set, so a picture that is ready at once is
    // not missed.
    connect(source_, &imaging::RemoteImage::loaded, this, [this, takeFrame] {
        takeFrame();
        Q_EMIT pictureArrived();
    });
    // Further frames repaint the cell without emitting pictureArrived, so a billboard card is not
    // drawn again for them.
    connect(source_, &imaging::RemoteImage::frameChanged, this, takeFrame);
    // An address that is no valid URL gives the view no URL.
    source_->setUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

void TourItemCell::drawPicture(QPainter &painter, int side) const
{
    if (picture_ == Picture::symbol) {
        const int symbol = int(std::ceil(symbolSide));
        // The integer division keeps the symbol on whole units: on a side of 75 a symbol of 20
        // starts at 27, not 27.5.
        const QRectF square((side - symbol) / 2, (side - symbol) / 2, symbol, symbol);
        symbols::paint(painter, square, QStringLiteral("arrow.triangle.turn.up.right.circle.fill"), symbolSide,
                       FontWeight::regular,
                       app_palette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme()));
        return;
    }
    // Filled: the picture covers the square, aspect ratio kept, its overflow cut off.
    const QSizeF covered = image_.deviceIndependentSize().scaled(QSizeF(side, side), Qt::KeepAspectRatioByExpanding);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 by 100 picture on a side of 80 is scaled to 160 by 80 and starts at x = -40, which
    // leaves its middle part in the square.
    painter.drawImage(QRectF(QPointF((side - covered.width()) / 2, (side - covered.height()) / 2), covered), image_);
}

const QImage &TourItemCell::composed(qreal ratio)
{
    // Only the ratio is compared here. Code that changes the picture, the side or the scheme must
    // null composed_ itself, or the old image stays.
    if (!composed_.isNull() && composed_.devicePixelRatio() == ratio)
        return composed_;
    composed_ = QImage();
    const int side = frame_->width();
    if (side <= 0 || (picture_ != Picture::symbol && image_.isNull()))
        return composed_;
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    // Set outside the cache callback because paintEvent needs the margin even when another cell
    // has already composed the image. It follows from the side, which is part of the key, so a
    // shared image fits it. A reach of 11.2 gives 12, and an 80 square becomes an image 104 wide.
    composedMargin_ = std::ceil(pictureGlow().reach(QSizeF(side, side)));
    const QString picture = picture_ == Picture::symbol ? QStringLiteral("symbol") : QString::number(image_.cacheKey());
    // Whatever changes the composed pixels has to be in the key, or a cell could be handed an
    // image made for another size, ratio or scheme.
    const QString key = QStringLiteral("%1 %2@%3 %4").arg(picture).arg(side).arg(ratio).arg(int(scheme));
    composed_ = composedPictures().image(key, [&] {
        QImage content = effects::layer(QSizeF(side, side), ratio);
        QPainter painter(&content);
        drawPicture(painter, side);
        painter.end();
        // The corners are cut before the glow is painted, so the glow is given the rounded picture
        // rather than the full square.
        effects::clip(content, kit::continuousRoundedRect(QRectF(0, 0, side, side), globalCornerRadius));
        QImage glowing = effects::layer(QSizeF(side, side) + QSizeF(2 * composedMargin_, 2 * composedMargin_), ratio);
        painter.begin(&glowing);
        pictureGlow().paint(painter, content, QPointF(composedMargin_, composedMargin_), scheme);
        return glowing;
    });
    return composed_;
}

void TourItemCell::paintEvent(QPaintEvent *event)
{
    KitButton::paintEvent(event);
    QPainter painter(this);
    // The ratio of the device painted on, which may not be the window's: a billboard draws the cell at its own.
    const QImage &picture = composed(painter.paintEngine()->paintDevice()->devicePixelRatioF());
    // The image starts one margin up and left of the frame, which puts the square inside it
    // exactly on the frame and lets the glow spill around it.
    if (!picture.isNull())
        painter.drawImage(QPointF(frame_->pos()) - QPointF(composedMargin_, composedMargin_), picture);
}

QString TourItemCell::titleText() const
{
    return title_->text();
}

void TourItemCell::resizeEvent(QResizeEvent *event)
{
    KitButton::resizeEvent(event);
    // The picture is square: as wide as the height left beside the title, at most the cell's width.
    const int side = std::max(0, std::min(width(), height() - title_->sizeHint().height()));
    if (side != frame_->width())
        composed_ = QImage();
    frame_->setFixedSize(side, side);
    if (source_)
        source_->resize(side, side);
}

void TourItemCell::goToTourItem()
{
    // The pointer turns null when the hub is destroyed, so a later click does nothing.
    if (spatial_)
        spatial_->event().send(SpatialEventBridge::GoToTourItem{tourItem_});
}

#include "moc_TourItemCell.cpp"
