/*
 * Paints a square lawn tile in two passes: a mottled ground of dark greens from layered noise,
 * then many small blades drawn over it with antialiasing. Each blade gets a random root, angle,
 * size and brightness, and blade() turns those into a closed outline. Outlines that cross an edge
 * are drawn again on the opposite side, so the tile repeats without a visible seam.
 */
#include "GrassTexture.h"

#include "ProceduralTextures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <random>

namespace {

// Density rather than a count: at size 1024 it gives 94,372 blades, so coverage stays the same at
// other sizes.
constexpr int bladesPerMegapixel = 90'000;

// One blade: a thin tapered curve from its root, bending a little to one side.
QPainterPath blade(QPointF root, float angle, float length, float width, float bend)
{
    const QPointF along(std::cos(angle), std::sin(angle));
    const QPointF across(-along.y(), along.x());
    const QPointF tip = root + along * length + across * (bend * length);
    const QPointF middle = root + along * (0.55 * length) + across * (0.35 * bend * length);
    QPainterPath path(root - across * (0.5 * width));
    // The control points sit 0.35 of the width off the midline against 0.5 at the root, which
    // narrows the blade towards its tip.
    path.quadTo(middle - across * (0.35 * width), tip);
    path.quadTo(middle + across * (0.35 * width), root + across * (0.5 * width));
    path.closeSubpath();
    return path;
}

} // namespace

QImage grassTexture(int size)
{
    QImage image = textures::colour(size, [](float u, float v) {
        const float soil = textures::noise(u, v, 6);
        const float fine = textures::noise(u, v, 48, 2);
        return QColor::fromRgbF(0.09f + 0.06f * soil, 0.20f + 0.12f * soil + 0.05f * fine, 0.05f + 0.03f * fine);
    });

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The fixed seed makes repeated runs of the same program draw the same lawn.
    std::mt19937 random(151);
    std::uniform_real_distribution<float> unit(0, 1);
    const int blades = int(std::lround(double(size) * size / 1e6 * bladesPerMegapixel));
    for (int i = 0; i < blades; ++i) {
        const QPointF root(unit(random) * size, unit(random) * size);
        // Most blades lean the same way, as mown grass does.
        const float angle = -std::numbers::pi_v<float> / 2 + (unit(random) - 0.5f) * 2.2f;
        // Sizes scale with the image: at 1024 pixels a blade is about 12 to 33 pixels long.
        const float length = size * (0.012f + 0.02f * unit(random));
        const float width = size * (0.0015f + 0.0015f * unit(random));
        const float bend = (unit(random) - 0.5f) * 0.5f;
        // Blades lit on the sun side are yellower and brighter; patches vary slowly across the lawn.
        const float light = 0.55f + 0.45f * unit(random);
        const float patch = textures::noise(float(root.x() / size), float(root.y() / size), 5);
        const QColor colour = QColor::fromRgbF(std::min(1.0f, (0.16f + 0.16f * patch) * light),
                                               std::min(1.0f, (0.38f + 0.22f * patch) * light),
                                               std::min(1.0f, (0.08f + 0.05f * patch) * light));
        painter.setBrush(colour);
        const QPainterPath shape = blade(root, angle, length, width, bend);
        // Copies across the edges keep the texture seamless.
        const QRectF bounds = shape.boundingRect();
        // A blade reaching x = -10 in a 1024 tile is drawn again ending at x = 1014.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPointF shift(dx * size, dy * size);
                if (QRectF(0, 0, size, size).intersects(bounds.translated(shift)))
                    painter.drawPath(shape.translated(shift));
            }
    }
    return image;
}
