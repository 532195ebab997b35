/*
 * Draws a circular picture button from one prepared image. The hidden loader delivers the picture,
 * compose() renders disc and glow into composed_, and paintEvent() only draws that image, scaled
 * while pressed. A new picture, a scheme change or another pixel ratio each lead back to
 * compose().
 */
#include "features/discovery/PinThumbnail.h"

#include "platform/image/RemoteImage.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/ShaGlow.h"
#include "ui-kit/Shapes.h"

#include <QPainter>

#include <cmath>

namespace {

// Built on first use and shared by all thumbnails.
const ShaGlow &thumbnailGlow()
{
    static const ShaGlow glow = ShaGlow::preset(ShaGlow::Size::medium, ShaGlow::Dynamic{}, std::nullopt);
    return glow;
}

} // namespace

PinThumbnail::PinThumbnail(const QUrl &url, double side, const KitButtonStyle &style, QWidget *parent)
    : KitButton(style, parent), side_(side), source_(new imaging::RemoteImage(this))
{
    source_->hide();
    // Connected before setUrl(), so no arrival can be missed.
    connect(source_, &imaging::RemoteImage::loaded, this, [this](const QImage &image) {
        picture_ = image;
        compose();
    });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &PinThumbnail::compose);
    setFixedSize(sizeHint());
    source_->setUrl(url);
    compose();
}

// The room the glow needs on each side, rounded up to whole units. A reach of 12.3 gives 13, so a
// disc of side 40 makes a widget 66 wide.
double PinThumbnail::margin() const
{
    return std::ceil(thumbnailGlow().reach({side_, side_}));
}

QSize PinThumbnail::sizeHint() const
{
    const int extent = int(side_ + 2 * margin());
    return {extent, extent};
}

void PinThumbnail::compose()
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    const double ratio = devicePixelRatioF();
    const QRectF disc(0, 0, side_, side_);
    QImage content = effects::layer(disc.size(), ratio);
    {
        // The inner scope ends this painter before content is used as the source for the glow.
        QPainter p(&content);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipPath(kit::inscribedCircle(disc));
        if (picture_.isNull()) {
            p.fillRect(disc, app_palette::bgOn().resolved(scheme));
        } else {
            // Filled: the picture covers the disc, its overflow cut off.
            QSizeF size = picture_.deviceIndependentSize();
            // A 200 by 100 picture on a disc of side 40 becomes 80 by 40; centred, it runs from
            // -20 to 60 and loses 20 at each side.
            size.scale(disc.size(), Qt::KeepAspectRatioByExpanding);
            QRectF target(QPointF(), size);
            target.moveCenter(disc.center());
            p.drawImage(target, picture_);
        }
    }
    composed_ = effects::layer(QSizeF(sizeHint()), ratio);
    QPainter p(&composed_);
    thumbnailGlow().paint(p, content, QPointF(margin(), margin()), scheme);
    update();
}

void PinThumbnail::paintEvent(QPaintEvent *)
{
    // Moved to a screen of another pixel ratio: made again for it.
    if (composed_.devicePixelRatio() != devicePixelRatioF())
        compose();
    QPainter painter(this);
    // Goes from 1 at rest to 0.95 fully pressed; half pressed gives 0.975.
    const double scale = 1 - (1 - pressedScale) * pressAmount();
    if (scale != 1) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaling works from the origin, so the centre is moved there and back to shrink the
        // button in place.
        painter.translate(QRectF(rect()).center());
        painter.scale(scale, scale);
        painter.translate(-QRectF(rect()).center());
    }
    painter.drawImage(QPointF(0, 0), composed_);
}

#include "moc_PinThumbnail.cpp"
