/*
 * Builds soft shadows as images, inside a shape or around finished content. The inner shadow works
 * on layers padded by a margin, so that bands can be moved and blurred past the shape's edge
 * without being clipped, then masks the result to the shape and crops the padding away. The outer
 * shadow runs two passes, the second over the result of the first, and each pass grows the image.
 */
#include "widgets/SoftShadow.h"

#include "ui-kit/ImageEffects.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A layer of size grown by margin on every side, origin moved so that (0, 0) is the unpadded corner.
struct PaddedLayer {
    QImage image;
    double margin;

    // The margin counts on both sides: a size of 10 by 10 with a margin of 4 makes a layer of 18
    // by 18.
    PaddedLayer(const QSizeF &size, qreal dpr, double margin)
        : image(effects::layer(size + QSizeF(2 * margin, 2 * margin), dpr)), margin(margin)
    {
    }

    // Starts p on the layer, in unpadded coordinates.
    void begin(QPainter &p)
    {
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(margin, margin);
    }
};

// The shape moved by offset becomes clear, everything else opaque.
QImage holeMask(const PaddedLayer &like, const QPainterPath &shape, QPointF offset)
{
    // Takes the margin off again because the constructor adds it: 18 - 2 * 4 = 10. The mask thus
    // matches the layer it is applied to.
    PaddedLayer hole(like.image.deviceIndependentSize() - QSizeF(2 * like.margin, 2 * like.margin),
                     like.image.devicePixelRatio(), like.margin);
    hole.image.fill(Qt::white);
    {
        QPainter p;
        hole.begin(p);
        p.fillPath(shape.translated(offset), Qt::black);
    }
    // White turns opaque and black turns clear, so the moved shape becomes the hole.
    effects::luminanceToAlpha(hole.image);
    return hole.image;
}

// The reverse of holeMask(): opaque inside the shape, clear outside, with soft antialiased edges.
QImage shapeMask(const PaddedLayer &like, const QPainterPath &shape)
{
    PaddedLayer layer(like.image.deviceIndependentSize() - QSizeF(2 * like.margin, 2 * like.margin),
                      like.image.devicePixelRatio(), like.margin);
    QPainter p;
    layer.begin(p);
    p.fillPath(shape, Qt::black);
    p.end();
    return layer.image;
}

// One half of the inner shadow: the shape in colour, holed at -offset, moved by +offset, blurred, given its own
// shadow at shadowOffset.
QImage innerHalf(const QPainterPath &shape, const QSizeF &size, qreal dpr, double margin, const QColor &color,
                 QPointF offset, QPointF shadowOffset, double radius)
{
    PaddedLayer filled(size, dpr, margin);
    {
        QPainter p;
        filled.begin(p);
        p.fillPath(shape, color);
    }
    // Leaves a band along the edge that offset points to. Along one axis, a shape from 0 to 80
    // with an offset of 6 has its hole from -6 to 74, which leaves 74 to 80.
    effects::mask(filled.image, holeMask(filled, shape, -offset));

    PaddedLayer moved(size, dpr, margin);
    {
        QPainter p(&moved.image);
        // Moves the band just outside the shape, here to 80 to 86. What shows inside in the end is
        // its blur and the shadow cast back by shadowOffset.
        p.drawImage(offset, filled.image);
    }
    effects::gaussianBlur(moved.image, radius);

    PaddedLayer out(size, dpr, margin);
    QPainter p(&out.image);
    const double shadowMargin = effects::shadowMargin(radius);
    p.drawImage(shadowOffset - QPointF(shadowMargin, shadowMargin), effects::shadow(moved.image, color, radius));
    p.drawImage(QPointF(0, 0), moved.image);
    p.end();
    return out.image;
}

} // namespace

// With the button's spread of 0.15, a width of 80 gives 80 * 0.15 / 2 = 6. A spread of 2 counts as
// 1.
double SoftInnerShadow::holeOffset(double width) const
{
    return width * std::clamp(spread, 0.0, 1.0) / 2;
}

QImage SoftInnerShadow::render(const QPainterPath &shape, const QSizeF &size, qreal devicePixelRatio) const
{
    const double d = holeOffset(size.width());
    if (d <= 0) // the hole takes the whole shape: nothing shows
        return effects::layer(size, devicePixelRatio);
    // Room for the move by d, for the blur and for the blurred shadow, rounded up to whole points.
    const double margin = std::ceil(d + 2 * effects::shadowMargin(radius));
    const QPointF offset(d, d);
    const QPointF shadowOffset(d / 2, d / 2);

    PaddedLayer overlay(size, devicePixelRatio, margin);
    // The two halves use opposite offsets: the light band comes from the bottom right, the dark
    // one from the top left.
    QImage light = innerHalf(shape, size, devicePixelRatio, margin, lightShadowColor, offset, -shadowOffset, radius);
    const QImage shapeOnly = shapeMask(overlay, shape);
    effects::mask(light, shapeOnly);
    const QImage dark = innerHalf(shape, size, devicePixelRatio, margin, darkShadowColor, -offset, shadowOffset,
                                  radius);
    {
        QPainter p(&overlay.image);
        p.drawImage(QPointF(0, 0), light);
        p.drawImage(QPointF(0, 0), dark);
    }
    // The dark half has not been masked yet, so this trims what it spills outside the shape.
    effects::mask(overlay.image, shapeOnly);

    const QSize pixels = (size * devicePixelRatio).toSize();
    // QImage::copy() counts in device pixels, so the margin is converted first: 14 points at a
    // ratio of 2 are 28 pixels.
    const int marginPixels = int(std::lround(margin * devicePixelRatio));
    QImage result = overlay.image.copy(QRect(QPoint(marginPixels, marginPixels), pixels));
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

// Twice one pass's margin, since render() grows the image in two passes.
double SoftOuterShadow::reach() const
{
    return 2 * (effects::shadowMargin(radius) + offset);
}

QImage SoftOuterShadow::render(const QImage &content) const
{
    const double margin = reach() / 2;
    // The dark pass comes first, so that the light shadow is cast by the content and its dark
    // shadow together.
    const QImage dark = effects::withShadow(content, darkShadowColor, QPointF(offset, offset), radius, margin);
    return effects::withShadow(dark, lightShadowColor, QPointF(-offset, -offset), radius, margin);
}

void SoftOuterShadow::paint(QPainter &painter, const QImage &content, QPointF topLeft) const
{
    painter.drawImage(topLeft - QPointF(reach(), reach()), render(content));
}
