/*
 * Paints a button by building background and label in an offscreen layer, then handing it to
 * finish(), which adds the outline, clips, and draws the shadow below the layer. The constructor
 * settles the shadow colours once, and visibleShadow() decides for both painting and reach()
 * whether one shows. Blurred shadows are kept in a cache shared by the styles.
 */
#include "ui-kit/VaroButtonStyle.h"

#include "ui-kit/EffectCache.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"

#include <QPainter>

#include <cmath>

namespace {

// Shadows by the look of the layer that casts them: a repaint of an unchanged button blurs nothing.
EffectCache &shadowCache()
{
    static EffectCache cache(64);
    return cache;
}

} // namespace

VaroButtonStyle::VaroButtonStyle(const VaroButtonFields &fields) : VaroButtonFields(fields)
{
    if (!shadowColor)
        shadowColor = backgroundColor;
    // Comes second so that it inherits the resolved colour: with just backgroundColor set, both
    // shadows take it.
    if (!pressedShadowColor)
        pressedShadowColor = shadowColor;
}

std::optional<QColor> VaroButtonStyle::foreground(bool pressed) const
{
    return pressed ? pressedAccent.value_or(accent) : accent;
}

std::optional<QColor> VaroButtonStyle::visibleShadow(bool pressed) const
{
    const std::optional<QColor> &color = pressed ? pressedShadowColor : shadowColor;
    if (!shadowEnabled || !color || color->alpha() == 0)
        return std::nullopt;
    return color;
}

double VaroButtonStyle::reach(const QSizeF &) const
{
    // A shadow without a colour, or in a clear one, is not drawn (see finish()), so it needs no room.
    if (!visibleShadow(false) && !visibleShadow(true))
        return 0;
    // The larger offset counts for the whole reach, and the room is the same pressed or not: an
    // offset of (2, -4) adds 4.
    return effects::shadowMargin(shadowRadius) + std::max(std::abs(shadowOffset.x()), std::abs(shadowOffset.y()));
}

void VaroButtonStyle::paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    finish(painter, state,
           labelLayer(state, state.pressed ? pressedBackground : backgroundColor, state.pressed ? 0.95 : 1.0, label,
                      foreground(state.pressed)));
}

void VaroButtonStyle::finish(QPainter &painter, const ButtonPaintState &state, QImage layer) const
{
    const QRectF local(QPointF(0, 0), state.rect.size());
    if (borderColor && cornerRadius) {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // The stroke is centred on the edge, so its outer half falls outside the rounded clip
        // below: a width of 2 shows 1.
        QPen pen(*borderColor, borderRadius, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.strokePath(kit::continuousRoundedRect(local, *cornerRadius), pen);
    }
    // The clips come after the outline, so they cut it too.
    if (circle)
        effects::clip(layer, kit::inscribedCircle(local));
    if (cornerRadius)
        effects::clip(layer, kit::continuousRoundedRect(local, *cornerRadius));
    if (const std::optional<QColor> color = visibleShadow(state.pressed)) {
        const double margin = effects::shadowMargin(shadowRadius);
        // The key holds what shapes the blur: the layer's pixels, the colour and the radius. The
        // offset is left out because it just moves the finished image.
        const QString key =
            QStringLiteral("%1 %2 %3").arg(EffectCache::pixelsKey(layer)).arg(color->rgba(), 0, 16).arg(shadowRadius);
        painter.drawImage(state.rect.topLeft() + shadowOffset - QPointF(margin, margin),
                          shadowCache().image(key, [&] { return effects::shadow(layer, *color, shadowRadius); }));
    }
    painter.drawImage(state.rect.topLeft(), layer);
}
