#pragma once

#include <QColor>
#include <QImage>

#include <functional>

// Seamless procedural textures of the sample loft, each size x size pixels (sRGB colour maps, linear
// data maps).
namespace textures {

// Height in [0, 1] of a tileable pattern at (u, v) in [0, 1).
using Height = std::function<float(float u, float v)>;

QImage colour(int size, const std::function<QColor(float u, float v)> &pixel);
QImage grey(int size, const Height &value);
// A tangent-space normal map of a height field; strength scales its slopes.
QImage normals(int size, const Height &height, float strength);

// The patterns; each answers a height in [0, 1].
float planks(float u, float v);   // six staggered oak planks across, with grain
float bricks(float u, float v);   // 8 courses of running bond, mortar low
float concrete(float u, float v); // soft mottling with pores
float weave(float u, float v);    // a coarse fabric weave
float marble(float u, float v);   // veins
float grain(float u, float v);    // walnut grain

// Tileable fractal value noise in [0, 1] with `cells` lattice cells across.
float noise(float u, float v, int cells, int octaves = 4);

} // namespace textures
