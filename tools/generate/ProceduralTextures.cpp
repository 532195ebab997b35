/*
 * Computes surface patterns as functions of (u, v) and samples them into square images. An integer
 * hash feeds lattice, lattice feeds noise, and the patterns mix noise with their own geometry to
 * answer a height. colour holds the one loop over pixels; grey and normals hand it their own pixel
 * function. Nothing is kept between calls, so the same arguments give the same image.
 */
#include "ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace textures {

namespace {


float hash(int x, int y, int seed)
{
    // Unsigned arithmetic wraps on overflow by definition, for negative inputs too; the low 16
    // bits then map to 0 to 1 inclusive.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float lattice(float u, float v, int cells, int seed)
{
    const float x = u * float(cells), y = v * float(cells);
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = x - float(ix), fy = y - float(iy);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Taking cell numbers modulo cells gives the right edge the left edge's values, so the noise
    // tiles: with 4 cells, cell 4 reads cell 0. Adding cells before the second modulo handles
    // negative numbers.
    const auto at = [&](int cx, int cy) {
        return hash(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
    };
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

float wrap(float x)
{
    return x - std::floor(x);
}

} // namespace

float noise(float u, float v, int cells, int octaves)
{
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        // The shift doubles the cell count per octave and keeps it whole, so each octave still
        // tiles. Dividing by total brings the sum back to 0 to 1; octaves must be at least 1.
        sum += amplitude * lattice(wrap(u), wrap(v), cells << octave, octave);
        total += amplitude;
        amplitude *= 0.5f;
    }
    return sum / total;
}

QImage colour(int size, const std::function<QColor(float u, float v)> &pixel)
{
    QImage image(size, size, QImage::Format_RGB32);
    // Samples at pixel centres: for size 4, u is 0.125, 0.375, 0.625 and 0.875.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixelColor(x, y, pixel((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)));
    return image;
}

QImage grey(int size, const Height &value)
{
    return colour(size, [&](float u, float v) {
        const int g = std::clamp(int(value(u, v) * 255 + 0.5f), 0, 255);
        return QColor(g, g, g);
    });
}

QImage normals(int size, const Height &height, float strength)
{
    const float step = 1.0f / float(size);
    return colour(size, [&](float u, float v) {
        // Central differences, wrapped at the edges. They are not divided by the step, so a
        // pattern at twice the size needs about twice the strength for the same look.
        const float dx = (height(wrap(u + step), v) - height(wrap(u - step), v)) * strength;
        const float dy = (height(u, wrap(v + step)) - height(u, wrap(v - step))) * strength;
        // Rows run down the image: a rise towards later rows tilts the normal up the image.
        const float n[3] = {-dx, dy, 1};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Maps -1 to 1 onto 0 to 255; flat ground becomes (128, 128, 255).
        const auto channel = [&](float c) { return std::clamp(int((c / length * 0.5f + 0.5f) * 255 + 0.5f), 0, 255); };
        return QColor(channel(n[0]), channel(n[1]), channel(n[2]));
    });
}

float planks(float u, float v)
{
    const float across = u * 6;
    const int plank = int(std::floor(across));
    const float stagger = hash(plank, 0, 7) * 0.8f;
    const float along = wrap(v + stagger) * 2;
    const float seamAcross = std::min(across - float(plank), float(plank + 1) - across);
    const float seamAlong = std::min(wrap(along), 1 - wrap(along));
    // Both distances go back to tile units, so seams are equally wide along and across the planks.
    const float seam = std::min(seamAcross / 6, seamAlong / 2);
    const float lines = 0.5f
                        + 0.5f * std::sin((u * 6 + noise(u, v * 0.25f, 4) * 1.5f) * std::numbers::pi_v<float> * 14);
    const float base = 0.55f + 0.25f * hash(plank, int(std::floor(wrap(v + stagger) * 2)), 3) + 0.12f * lines;
    return seam < 0.0025f ? 0.1f : std::min(base, 1.0f);
}

float bricks(float u, float v)
{
    const float row = v * 8;
    const int course = int(std::floor(row));
    const float shifted = u * 4 + (course % 2) * 0.5f;
    const float inRow = row - float(course), inBrick = wrap(shifted);
    const float mortar = 0.07f;
    // Both joints are 0.0175 of the tile wide: 0.14 of a course is 0.14 / 8, and 0.07 of a brick
    // is 0.07 / 4.
    if (inRow < mortar * 2 || inBrick < mortar)
        return 0.15f + 0.1f * noise(u, v, 32, 2);
    // The modulo gives both halves of a brick cut by the tile's edge the same tone.
    return 0.65f + 0.25f * noise(u, v, 16, 3) + 0.1f * hash(int(std::floor(shifted)) % 4, course, 11);
}

float concrete(float u, float v)
{
    const float pores = noise(u, v, 64, 2) > 0.8f ? -0.25f : 0.0f;
    return std::clamp(0.45f + 0.45f * noise(u, v, 6, 5) + pores, 0.0f, 1.0f);
}

float weave(float u, float v)
{
    const float x = u * 64, y = v * 64;
    // The thread count, 64, is even, which keeps the checkerboard unbroken across the tile's edge.
    const bool over = (int(std::floor(x)) + int(std::floor(y))) % 2 == 0;
    const float thread = over ? std::sin(wrap(x) * std::numbers::pi_v<float>)
                              : std::sin(wrap(y) * std::numbers::pi_v<float>);
    return 0.35f + 0.5f * thread + 0.15f * noise(u, v, 16, 2);
}

float marble(float u, float v)
{
    const float turbulence = noise(u, v, 4, 5);
    // The sine's absolute value touches zero on thin lines, and the fourth root below confines the
    // dark to them: 0.0625 already becomes 0.5.
    const float vein = std::abs(std::sin((u * 3 + v * 2 + turbulence * 4) * std::numbers::pi_v<float>));
    return 0.75f + 0.25f * std::pow(vein, 0.25f) - 0.05f * noise(u, v, 32, 2);
}

float grain(float u, float v)
{
    const float t = noise(u * 0.5f, v, 3, 3);
    return 0.5f + 0.5f * std::sin((u * 10 + t * 6) * std::numbers::pi_v<float> * 2) * 0.6f + 0.2f * noise(u, v, 64, 2);
}

} // namespace textures
