/*
 * Renders a blurred layer for an image and draws it beneath that image. layer() looks the blurred
 * picture up by cacheKey() and has render() make it on a miss; placed() then adds position and
 * opacity on each call. makeLayer() takes the same path without the cache. In colour mode paint()
 * draws layer and content one after the other, while in Dynamic mode it joins them in a second
 * cached image.
 */
#include "ui-kit/ShaGlow.h"

#include "ui-kit/EffectCache.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"

#include <QPainter>

#include <cmath>

namespace {

// Layers and finished groups share this one cache; the prefix "group " keeps their keys apart.
EffectCache &glowCache()
{
    static EffectCache cache(64);
    return cache;
}

int storedLayers = 0;

bool isLight(ColorScheme scheme)
{
    return scheme == ColorScheme::light;
}

} // namespace

ShaGlow ShaGlow::preset(Size size, Mode mode, std::optional<double> cornerRadius)
{
    switch (size) {
    case Size::small:
        return {2, 0.9, {0, 1}, std::move(mode), cornerRadius};
    case Size::medium:
        return {4, 0.5, {0, 3}, std::move(mode), cornerRadius};
    case Size::large:
        break;
    }
    return {8, 0.9, {0, 3}, std::move(mode), cornerRadius};
}

int ShaGlow::blendMode(ColorScheme scheme)
{
    return isLight(scheme) ? QPainter::CompositionMode_ColorBurn : QPainter::CompositionMode_ColorDodge;
}

double ShaGlow::reach(QSizeF contentSize) const
{
    const double margin = effects::shadowMargin(radius);
    // The dark scheme's copy is scaled by 1 + radius / 400 about its centre.
    const double grow = std::holds_alternative<Dynamic>(mode)
                            ? (std::max(contentSize.width(), contentSize.height()) + 2 * margin) * radius / 800
                            : 0;
    return margin + std::max(std::abs(offset.x()), std::abs(offset.y())) + grow;
}

QString ShaGlow::cacheKey(const QImage &content, ColorScheme scheme) const
{
    const QSizeF size = content.deviceIndependentSize();
    // A colour shape does not depend on the content's pixels, so contents of equal size and pixel
    // ratio share it. The key holds the blur actually used: radius 4 in light and radius 8 in dark
    // both give 4 and share one image. A corner radius of -1 marks a shape without rounding.
    if (const auto *color = std::get_if<QColor>(&mode))
        return QStringLiteral("color %1x%2@%3 %4 %5 %6")
            .arg(size.width())
            .arg(size.height())
            .arg(content.devicePixelRatio())
            .arg(color->rgba(), 0, 16)
            .arg(cornerRadius.value_or(-1))
            .arg(isLight(scheme) ? radius : radius * 0.5);
    // The copy depends on the pixels themselves, and on the scheme because only the dark copy is
    // enlarged.
    return QStringLiteral("copy %1 %2 %3").arg(EffectCache::pixelsKey(content)).arg(radius).arg(isLight(scheme));
}

QImage ShaGlow::render(const QImage &content, ColorScheme scheme) const
{
    const QSizeF size = content.deviceIndependentSize();
    if (const auto *color = std::get_if<QColor>(&mode)) {
        const double blur = isLight(scheme) ? radius : radius * 0.5;
        QImage shape = effects::layer(size, content.devicePixelRatio());
        shape.fill(*color);
        if (cornerRadius)
            effects::clip(shape, kit::circularRoundedRect(QRectF(QPointF(0, 0), size), *cornerRadius));
        // The margin is added before the blur, so that the blur has room to spread instead of
        // being cut off at the shape's edge.
        QImage out = effects::padded(shape, effects::shadowMargin(blur));
        effects::gaussianBlur(out, blur);
        return out;
    }
    // The blur and the saturation work in place on this padded copy, so the caller's content stays
    // as it was.
    QImage copy = effects::padded(content, effects::shadowMargin(radius));
    effects::gaussianBlur(copy, radius);
    effects::saturate(copy, 1.5);
    if (isLight(scheme))
        return copy;
    const double scale = 1 + radius / 400;
    const QSizeF copySize = copy.deviceIndependentSize();
    QImage scaled = effects::layer(copySize * scale, copy.devicePixelRatio());
    QPainter p(&scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), copySize * scale), copy);
    return scaled;
}

ShaGlow::Layer ShaGlow::placed(const QImage &image, const QImage &content, ColorScheme scheme) const
{
    const double alpha = isLight(scheme) ? opacity : opacity * 0.5;
    if (std::holds_alternative<QColor>(mode)) {
        // This must be the same margin that render() padded with, halved radius included, or the
        // shape would sit off its content.
        const double margin = effects::shadowMargin(isLight(scheme) ? radius : radius * 0.5);
        return {image, offset - QPointF(margin, margin), alpha};
    }
    const QSizeF size = content.deviceIndependentSize();
    const QSizeF imageSize = image.deviceIndependentSize();
    // Centring covers both schemes, as it works from the image's real size: content 100 wide under
    // an image 140 wide gives -20, whether the extra comes from the margin alone or from scaling
    // too.
    const QPointF centred((size.width() - imageSize.width()) / 2, (size.height() - imageSize.height()) / 2);
    return {image, centred + offset, alpha};
}

ShaGlow::Layer ShaGlow::makeLayer(const QImage &content, ColorScheme scheme) const
{
    return placed(render(content, scheme), content, scheme);
}

int ShaGlow::storedLayersRendered()
{
    return storedLayers;
}

ShaGlow::Layer ShaGlow::layer(const QImage &content, ColorScheme scheme) const
{
    const QImage image = glowCache().image(cacheKey(content, scheme), [&] {
        // Runs only on a cache miss, so the counter tells renderings, not calls.
        ++storedLayers;
        return render(content, scheme);
    });
    return placed(image, content, scheme);
}

void ShaGlow::paint(QPainter &painter, const QImage &content, QPointF topLeft, ColorScheme scheme) const
{
    const Layer glow = layer(content, scheme);
    if (std::holds_alternative<QColor>(mode)) {
        painter.save();
        // Multiplying keeps an opacity the caller has already set. The restore comes before the
        // content is drawn, so the glow's opacity does not fade the content.
        painter.setOpacity(painter.opacity() * glow.opacity);
        painter.drawImage(topLeft + glow.position, glow.image);
        painter.restore();
        painter.drawImage(topLeft, content);
        return;
    }
    // The copy and the content form one group: the copy blends into the group, the group then
    // composites normally. Contents that look alike share one group.
    const double margin = std::ceil(reach(content.deviceIndependentSize()));
    const QImage group = glowCache().image(QStringLiteral("group ") + cacheKey(content, scheme), [&] {
        QImage made = effects::layer(content.deviceIndependentSize() + QSizeF(2 * margin, 2 * margin),
                                     content.devicePixelRatio());
        QPainter g(&made);
        g.setOpacity(glow.opacity);
        g.setCompositionMode(QPainter::CompositionMode(blendMode(scheme)));
        g.drawImage(QPointF(margin, margin) + glow.position, glow.image);
        // The content must cover the copy at full strength, so the glow's opacity and blend mode
        // are reset first.
        g.setOpacity(1);
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        g.drawImage(QPointF(margin, margin), content);
        return made;
    });
    // Moves the group back by the margin it was built with, which brings the content inside it to
    // topLeft.
    painter.drawImage(topLeft - QPointF(margin, margin), group);
}
