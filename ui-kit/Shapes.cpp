#include "ui-kit/Shapes.h"

#include <QLineF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double cornerSmoothing = 0.6;

// Lengths of one smoothed corner of radius r: it starts p before the corner point; a and b place
// the control points of the easing curve, c and d its end, where the arc takes over.
struct CornerGeometry {
    double p, a, b, c, d, arcAngle;
};

CornerGeometry cornerGeometry(double radius, double limit)
{
    const double smoothing = std::clamp(limit / radius - 1.0, 0.0, cornerSmoothing);
    const double p = (1 + smoothing) * radius;
    const double arcMeasure = 90.0 * (1 - smoothing);
    const double arcSectionLength = std::sin(qDegreesToRadians(arcMeasure / 2)) * radius * std::sqrt(2.0);
    const double alpha = (90.0 - arcMeasure) / 2;
    const double p3ToP4 = radius * std::tan(qDegreesToRadians(alpha / 2));
    const double beta = 45.0 * smoothing;
    const double c = p3ToP4 * std::cos(qDegreesToRadians(beta));
    const double d = c * std::tan(qDegreesToRadians(beta));
    const double b = (p - arcSectionLength - c - d) / 3;
    return {p, 2 * b, b, c, d, qDegreesToRadians(arcMeasure)};
}

// The direction of v, or the fallback when v has no length.
QPointF direction(QPointF v, QPointF fallback)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 1e-9 ? v / length : fallback;
}

// One corner at point k, reached along direction u and left along direction v (unit vectors). The
// path is expected to stand at k - p*u.
void addCorner(QPainterPath &path, QPointF k, QPointF u, QPointF v, const CornerGeometry &g, double radius)
{
    const QPointF c1 = k - (g.p - g.a) * u;
    const QPointF c2 = k - (g.p - g.a - g.b) * u;
    const QPointF arcStart = k - (g.p - g.a - g.b - g.c) * u + g.d * v;
    const QPointF arcEnd = k - g.d * u + (g.p - g.a - g.b - g.c) * v;
    const QPointF c3 = k + (g.p - g.a - g.b) * v;
    const QPointF c4 = k + (g.p - g.a) * v;
    path.cubicTo(c1, c2, arcStart);
    if (g.arcAngle > 1e-6) {
        // The arc as one cubic, its handles along the tangents of the easing curves it joins.
        const double handle = 4.0 / 3.0 * std::tan(g.arcAngle / 4) * radius;
        path.cubicTo(arcStart + handle * direction(arcStart - c2, u), arcEnd - handle * direction(c3 - arcEnd, v),
                     arcEnd);
    }
    path.cubicTo(c3, c4, k + g.p * v);
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    const double limit = std::min(rect.width(), rect.height()) / 2;
    radius = std::min(radius, limit);
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    const CornerGeometry g = cornerGeometry(radius, limit);
    const QPointF right(1, 0), down(0, 1), left(-1, 0), up(0, -1);
    path.moveTo(rect.left() + g.p, rect.top());
    path.lineTo(rect.right() - g.p, rect.top());
    addCorner(path, rect.topRight(), right, down, g, radius);
    path.lineTo(rect.right(), rect.bottom() - g.p);
    addCorner(path, rect.bottomRight(), down, left, g, radius);
    path.lineTo(rect.left() + g.p, rect.bottom());
    addCorner(path, rect.bottomLeft(), left, up, g, radius);
    path.lineTo(rect.left(), rect.top() + g.p);
    addCorner(path, rect.topLeft(), up, right, g, radius);
    path.closeSubpath();
    return path;
}

QPainterPath circularRoundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath inscribedCircle(const QRectF &rect)
{
    const double d = std::min(rect.width(), rect.height());
    QPainterPath disc;
    disc.addEllipse(QRectF(rect.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
    return disc;
}

QPainterPath roundedCorners(const QSizeF &size, double topLeft, double topRight, double bottomLeft, double bottomRight)
{
    const double w = size.width(), h = size.height();
    const auto clamp = [&](double r) { return std::min({r, h / 2, w / 2}); };
    const double tl = clamp(topLeft), tr = clamp(topRight), bl = clamp(bottomLeft), br = clamp(bottomRight);
    // Qt measures angles counter-clockwise on screen; the arcs below run clockwise from -90 degrees.
    QPainterPath path;
    path.moveTo(w / 2, 0);
    path.lineTo(w - tr, 0);
    path.arcTo(QRectF(w - 2 * tr, 0, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(w, h - br);
    path.arcTo(QRectF(w - 2 * br, h - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(bl, h);
    path.arcTo(QRectF(0, h - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(0, tl);
    path.arcTo(QRectF(0, 0, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace kit
