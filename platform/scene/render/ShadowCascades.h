#pragma once

#include "platform/scene/BoundingBox.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace scene::render {

// One slice of the view frustum with the light's projection that covers it.
struct ShadowCascade {
    glm::mat4 matrix;         // world → shadow map texture coordinates and depth, each 0 to 1
    glm::mat4 viewProjection; // world → the light's clip space, for drawing the map
    float start = 0;          // view depth where the slice starts
    float end = 0;            // view depth where the slice ends
    float texelWorld = 0;     // side of one shadow map texel in world units
    glm::vec3 centre{0};      // of the covered square, in the light's view space
    float halfSide = 0;       // of the covered square
};

// Splits the camera's view, from near to where the scene ends (at most far), into count slices
// (practical split: mostly logarithmic) and fits a directional light's orthographic projection to
// each: a stable square around the slice's bounding sphere, snapped to whole texels, deep enough to
// take in every caster of the scene bounds. An empty scene gives no cascades. A margin above 0 widens
// each square by that fraction, so that the map still covers the slices after small camera moves.
std::vector<ShadowCascade> fitShadowCascades(const glm::mat4 &view, const glm::mat4 &projection, float nearPlane,
                                             float farPlane, const glm::vec3 &lightDirection,
                                             const BoundingBox &sceneBounds, int count, int mapSize, float margin = 0);

// The cascade fitted anew to the same slice (view depths) of the view now, as fitShadowCascades fits it.
ShadowCascade refitShadowCascade(const ShadowCascade &cascade, const glm::mat4 &view, const glm::mat4 &projection,
                                 float nearPlane, float farPlane, const glm::vec3 &lightDirection,
                                 const BoundingBox &sceneBounds, int mapSize, float margin = 0);

// Whether a cascade fitted before still covers its slice (same depths) of the view now: then a map
// drawn for it serves this view too.
bool cascadeCovers(const ShadowCascade &cascade, const glm::mat4 &view, const glm::mat4 &projection, float nearPlane,
                   float farPlane, const glm::vec3 &lightDirection);

} // namespace scene::render
