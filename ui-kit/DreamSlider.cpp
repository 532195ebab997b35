/*
 * Draws a slider whose whole geometry derives from one animated expansion value. Dragging animates
 * that value towards 1 and release towards 0, and each change repaints the widget. The frame
 * follows from the expansion, the track from the frame, and the bar and icon from the track, so a
 * change to an earlier step shifts all later ones.
 */
#include "ui-kit/DreamSlider.h"

#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/SliderRule.h"

#include <QPainter>

namespace {

QSizeF mix(QSizeF from, QSizeF to, double t)
{
    return from + (to - from) * t;
}

} // namespace

DreamSlider::DreamSlider(Qt::Alignment alignment, double min, double max, const Look &look, QWidget *parent)
    : KitSlider(alignment, min, max, parent), look_(look)
{
    connect(&expansion_, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize DreamSlider::sizeHint() const
{
    // The larger of both sizes in each dimension, so expanding needs no new layout.
    return look_.active.expandedTo(look_.idle).toSize();
}

QRectF DreamSlider::frameAt(double expansion) const
{
    return slider::aligned(Qt::AlignCenter, mix(look_.idle, look_.active, expansion), QRectF(rect()));
}

QRectF DreamSlider::frameRect() const
{
    return frameAt(expansion());
}

QRectF DreamSlider::trackRect() const
{
    const QRectF frame = frameRect();
    const double thickness = slider::isHorizontal(alignment()) ? frame.height() : frame.width();
    // Grows from a square of the frame's thickness to the full frame. With idle 40x40 and active
    // 200x40, an expansion of 0.5 gives a frame of 120x40 and a track of 80x40.
    return {frame.topLeft(), mix(QSizeF(thickness, thickness), frame.size(), expansion())};
}

QRectF DreamSlider::barRect() const
{
    // The bar measures against the whole frame and is cut off by the track's clip.
    return slider::fillRect(alignment(), QRectF(trackRect().topLeft(), frameRect().size()), percentage(), max());
}

QRectF DreamSlider::iconRect() const
{
    const QRectF frame = frameRect();
    const double side = 0.75 * (slider::isHorizontal(alignment()) ? frame.height() : frame.width());
    const QSizeF square(side, side);
    const QRectF centred = slider::aligned(Qt::AlignCenter, square, trackRect());
    const QRectF placed = slider::aligned(alignment(), square, trackRect());
    const double t = expansion();
    // The icon slides from the track's centre at rest to the aligned edge when expanded.
    return {centred.topLeft() + (placed.topLeft() - centred.topLeft()) * t, square};
}

void DreamSlider::paintEvent(QPaintEvent *)
{
    const QRectF track = trackRect();
    QImage layer = effects::layer(size(), devicePixelRatioF());
    {
        QPainter p(&layer);
        p.fillRect(track, look_.backgroundColor);
        p.fillRect(barRect(), look_.foregroundColor);
    }
    // Clipping the finished layer rounds background and bar together; the icon is painted
    // afterwards and is not cut.
    effects::clip(layer, kit::circularRoundedRect(track, cornerRadius));
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer);
    icon().paint(painter, iconRect());
}

void DreamSlider::draggingChanged(bool dragging)
{
    changing_ = dragging;
    expansion_.animate(dragging ? 1 : 0, Animation::spring(0.28, 0.8));
}

#include "moc_DreamSlider.cpp"
