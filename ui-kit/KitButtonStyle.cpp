/*
 * Supplies the defaults a button style falls back on: a rectangular hit area and no reach,
 * animation, padding or backdrop of its own. labelLayer() renders background and label into one
 * offscreen image.
 */
#include "ui-kit/KitButtonStyle.h"

#include "ui-kit/ImageEffects.h"

#include <QPainter>

QPainterPath KitButtonStyle::hitShape(const QRectF &rect) const
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

double KitButtonStyle::reach(const QSizeF &) const
{
    return 0;
}

std::optional<Animation> KitButtonStyle::pressAnimation() const
{
    return std::nullopt;
}

std::optional<QMarginsF> KitButtonStyle::labelPadding() const
{
    return std::nullopt;
}

bool KitButtonStyle::blursBackground() const
{
    return false;
}

QImage KitButtonStyle::labelLayer(const ButtonPaintState &state, const std::optional<QColor> &background,
                                  double labelScale, const LabelPainter &label, const std::optional<QColor> &foreground,
                                  double tiltDegrees)
{
    const QRectF local(QPointF(0, 0), state.rect.size());
    QImage layer = effects::layer(local.size(), state.devicePixelRatio);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    if (background)
        p.fillRect(local, *background);
    // The label passes through these transforms in reverse order: centre to the origin, tilt,
    // scale, then back. The centre therefore stays put: at scale 0.9 the corner of a 100 by 40
    // label moves to (5, 2). The background is already filled and stays unscaled.
    p.translate(local.center());
    p.scale(labelScale, labelScale);
    if (tiltDegrees != 0) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(QTransform().rotate(tiltDegrees, Qt::XAxis), true);
    }
    p.translate(-local.center());
    label(p, local, foreground);
    return layer;
}
