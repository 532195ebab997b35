/*
 * Paints soft buttons as a cached surface layer with the label drawn live on top. Both styles
 * choose a surface by the pressed state and then call paintLabel(), so the label lies over the
 * surface. The raised and pressed surfaces are rendered through one image cache shared by all soft
 * buttons, whose key has to name whatever varies in the layer. The flat surface is painted
 * directly.
 */
#include "widgets/SoftButtonStyle.h"

#include "ui-kit/EffectCache.h"
#include "ui-kit/ImageEffects.h"
#include "widgets/SoftShadow.h"
#include "ui-kit/GlobalLayout.h"

#include <QPainter>

namespace {

// Shared by both styles and all their instances, so buttons with equal keys use the same image.
EffectCache &layerCache()
{
    static EffectCache cache(32);
    return cache;
}

// The 64-bit value includes alpha, so colours that differ just in opacity get different keys.
QString colorKey(const QColor &color)
{
    return QString::number(color.rgba64(), 16);
}

// A shape function cannot be compared, so the outline it returns is written out instead. Each
// element gives its type and position to six significant digits; a move to the origin reads
// "0:0,0;".
QString pathKey(const QPainterPath &path)
{
    QString key;
    key.reserve(path.elementCount() * 12);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        key += QString::number(int(e.type)) + ':' + QString::number(e.x, 'g', 6) + ',' + QString::number(e.y, 'g', 6)
               + ';';
    }
    return key;
}

} // namespace

SoftButtonLook::SoftButtonLook(SoftButtonFields fields) : SoftButtonFields(std::move(fields)) {}

std::optional<QColor> SoftButtonLook::foreground(bool) const
{
    return textColor;
}

// Clicks count within the outline itself, not on the shadows around it.
QPainterPath SoftButtonLook::hitShape(const QRectF &rect) const
{
    return shape(rect);
}

// Has to describe the same shadow as paintRaised(), whose layer extends this far beyond the
// button.
double SoftButtonLook::reach(const QSizeF &) const
{
    return SoftOuterShadow{lightShadowColor, darkShadowColor, outerShadowOffset, outerShadowRadius}.reach();
}

std::optional<QMarginsF> SoftButtonLook::labelPadding() const
{
    const double padding = defaultPadding;
    return QMarginsF(padding, padding, padding, padding);
}

// The outline is taken at the origin, so equal buttons at different places share a layer. The
// shadow offsets and radii are left out because they are compile-time constants; made variable,
// they would have to join the key. The text colour is left out because the label is not part of
// the layer.
QString SoftButtonLook::layerKey(const char *kind, const ButtonPaintState &state) const
{
    const QRectF local(QPointF(0, 0), state.rect.size());
    return QLatin1String(kind) + '|' + QString::number(state.devicePixelRatio) + '|' + colorKey(mainColor) + '|'
           + colorKey(darkShadowColor) + '|' + colorKey(lightShadowColor) + '|' + pathKey(shape(local));
}

void SoftButtonLook::paintRaised(QPainter &painter, const ButtonPaintState &state) const
{
    const SoftOuterShadow shadow{lightShadowColor, darkShadowColor, outerShadowOffset, outerShadowRadius};
    const QImage layer = layerCache().image(layerKey("raised", state), [&] {
        const QRectF local(QPointF(0, 0), state.rect.size());
        QImage surface = effects::layer(local.size(), state.devicePixelRatio);
        QPainter p(&surface);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape(local), mainColor);
        // Painting must end before the surface is read to make the shadows.
        p.end();
        return shadow.render(surface);
    });
    // The layer is larger than the button by reach() on every side, so it starts that far up and
    // to the left to bring the surface back onto the rect.
    painter.drawImage(state.rect.topLeft() - QPointF(shadow.reach(), shadow.reach()), layer);
}

void SoftButtonLook::paintPressed(QPainter &painter, const ButtonPaintState &state) const
{
    const QImage layer = layerCache().image(layerKey("pressed", state), [&] {
        const QRectF local(QPointF(0, 0), state.rect.size());
        const QPainterPath outline = shape(local);
        QImage surface = effects::layer(local.size(), state.devicePixelRatio);
        QPainter p(&surface);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(outline, mainColor);
        // Drawn over the fill, in a layer of the button's own size: unlike the raised one it needs
        // no shift when placed.
        p.drawImage(QPointF(0, 0),
                    SoftInnerShadow{darkShadowColor, lightShadowColor, innerShadowSpread, innerShadowRadius}.render(
                        outline, local.size(), state.devicePixelRatio));
        p.end();
        return surface;
    });
    painter.drawImage(state.rect.topLeft(), layer);
}

void SoftButtonLook::paintFlat(QPainter &painter, const ButtonPaintState &state) const
{
    const QPainterPath outline = shape(state.rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroke before fill: the fill covers the inner half of the line, leaving about half a point
    // visible. The other way round the whole line would show.
    painter.strokePath(outline, QPen(darkShadowColor, 1));
    painter.fillPath(outline, mainColor);
    painter.restore();
}

void SoftButtonLook::paintLabel(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    const double scale = state.pressed ? pressedLabelScale : 1;
    painter.save();
    // Scales about the centre of the rect: a label 100 wide shrinks to 97 when pressed, drawing in
    // 1.5 at either side.
    painter.translate(state.rect.center());
    painter.scale(scale, scale);
    painter.translate(-state.rect.center());
    label(painter, state.rect, textColor);
    painter.restore();
}

std::unique_ptr<KitButtonStyle> SoftButtonStyle::clone() const
{
    return std::make_unique<SoftButtonStyle>(*this);
}

void SoftButtonStyle::paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    if (state.pressed)
        paintPressed(painter, state);
    else
        paintRaised(painter, state);
    paintLabel(painter, state, label);
}

// The shape is the one member moved out of fields, so pressedEffect can still be read after the
// base is built.
SoftDynamicButtonStyle::SoftDynamicButtonStyle(SoftDynamicButtonFields fields)
    : SoftButtonLook({.shape = std::move(fields.shape),
                      .mainColor = fields.mainColor,
                      .textColor = fields.textColor,
                      .darkShadowColor = fields.darkShadowColor,
                      .lightShadowColor = fields.lightShadowColor}),
      pressedEffect(fields.pressedEffect)
{
}

std::unique_ptr<KitButtonStyle> SoftDynamicButtonStyle::clone() const
{
    return std::make_unique<SoftDynamicButtonStyle>(*this);
}

void SoftDynamicButtonStyle::paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    // With the effect none, a press keeps the raised surface and shows in the label's scale alone;
    // hard falls through to the inner shadow.
    if (!state.pressed || pressedEffect == SoftButtonPressedEffect::none)
        paintRaised(painter, state);
    else if (pressedEffect == SoftButtonPressedEffect::flat)
        paintFlat(painter, state);
    else
        paintPressed(painter, state);
    paintLabel(painter, state, label);
}
