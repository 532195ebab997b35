/*
 * Renders a panorama by turning each pixel into view directions and shading those analytically,
 * with no scene or texture behind it. studioBackdrop averages a small grid of samples per pixel in
 * linear light, then encodes the mean as sRGB. shade returns the dome for directions at or above
 * the horizon and otherwise intersects the ray with the floor plane.
 */
#include "StudioBackdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float eyeHeight = 1.6f;   // metres above the floor
constexpr float gridSpacing = 1.0f; // metres
constexpr int samples = 3;          // per axis and pixel

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Linear grey of one view direction (y up).
float shade(float dx, float dy, float dz, float pixelAngle)
{
    const float horizon = 0.30f;
    if (dy >= 0) // the dome: a touch brighter overhead
        return horizon + 0.10f * std::pow(dy, 0.7f);
    // Here dy is negative, so the division is defined and positive: straight down gives 1.6 m, dy
    // = -0.1 gives 16 m.
    const float distance = eyeHeight / -dy;
    const float x = dx * distance, z = dz * distance;
    // Distance to the nearest grid line: x = 2.8 rounds to 3 and gives 0.2.
    const float toLineX = std::abs(x / gridSpacing - std::round(x / gridSpacing)) * gridSpacing;
    const float toLineZ = std::abs(z / gridSpacing - std::round(z / gridSpacing)) * gridSpacing;
    // A line stays about a pixel wide however far away it lies.
    const float width = std::max(0.012f, distance * pixelAngle / std::max(-dy, 0.05f) * 0.8f);
    const float line = 1 - smoothstep(0, width, std::min(toLineX, toLineZ));
    const float floor = 0.24f - 0.11f * line * std::exp(-distance / 30.0f);
    // At 45 m the floor has moved about 63% of the way to the horizon grey, so it meets the dome
    // without a seam.
    const float haze = 1 - std::exp(-distance / 45.0f);
    return floor + (horizon - floor) * haze;
}

} // namespace

QImage studioBackdrop(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const float pixelAngle = std::numbers::pi_v<float> / float(height);
    const float pixelLongitude = 2 * std::numbers::pi_v<float> / float(width);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const float theta = (float(y) + (float(sy) + 0.5f) / samples) * pixelAngle;
                    // Longitude runs from -pi to pi, which puts the -z direction at the centre of
                    // the image.
                    const float phi = (float(x) + (float(sx) + 0.5f) / samples) * pixelLongitude
                                      - std::numbers::pi_v<float>;
                    sum += shade(std::sin(theta) * std::sin(phi), std::cos(theta), -std::sin(theta) * std::cos(phi),
                                 pixelAngle);
                }
            const float linear = sum / (samples * samples);
            // The sRGB transfer curve: the horizon's 0.30 encodes to about 0.584, a grey of 149.
            const float encoded = linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
            const int grey = std::clamp(int(std::lround(encoded * 255)), 0, 255);
            // A faint cool cast, as a daylight studio has.
            line[x] = qRgb(std::max(grey - 2, 0), grey, std::min(grey + 3, 255));
        }
    }
    return image;
}
