#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

// Effects on premultiplied ARGB images. Radii are those of the design's blur and shadow values,
// taken as the Gaussian's standard deviation in device-independent pixels.
namespace effects {

enum class Edges {
    transparent, // beyond the image is clear: the blur fades out at the border
    clamp,       // beyond the image repeats its border: the blur stays opaque
};

// An empty premultiplied image of a size in device-independent pixels at a device pixel ratio.
QImage layer(const QSizeF &size, qreal devicePixelRatio);

// The image with a clear margin (device-independent pixels) on every side.
QImage padded(const QImage &image, double margin);

// Gaussian blur (three box passes per axis) in place; radius in device-independent pixels.
void gaussianBlur(QImage &image, double radius, Edges edges = Edges::transparent);

// Scales colourfulness around each pixel's luminance: 0 grey, 1 unchanged, above 1 more saturated.
void saturate(QImage &image, double amount);

// The largest rectangle where the image is fully opaque, in device-independent pixels rounded inward;
// empty when no pixel is.
QRect largestOpaqueRect(const QImage &image);

// White becomes opaque, black clear; the colour becomes black.
void luminanceToAlpha(QImage &image);

// Keeps what lies under the mask's alpha, the mask drawn at its own origin.
void mask(QImage &image, const QImage &maskImage);

// Keeps what lies inside path (antialiased), in device-independent coordinates of the image.
void clip(QImage &image, const QPainterPath &path);

// The image's coverage filled with one colour (its alpha scaled by the colour's).
QImage silhouette(const QImage &image, const QColor &color);

// A blurred silhouette of the image, padded so the blur has room: draw it at -shadowMargin(radius)
// from the image's position (plus any offset).
QImage shadow(const QImage &image, const QColor &color, double radius);
double shadowMargin(double radius);

// content over its shadow of color moved by offset, grown by margin on every side: content's top-left
// corner lands at (margin, margin).
QImage withShadow(const QImage &content, const QColor &color, QPointF offset, double radius, double margin);

} // namespace effects
