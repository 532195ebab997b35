/*
 * Cuts the camera's view into depth slices and wraps each in an orthographic light projection.
 * FrustumSlicer turns a pair of view depths into a bounding sphere, LightFrame holds what the
 * cascades of one light share, and fitCascade joins the two into a square of whole texels. First
 * fits and refits both go through fitCascade, so they agree for the same slice and camera.
 * cascadeCovers repeats the sphere step for the present camera and compares it with the square
 * stored in the cascade, in the same light view.
 */
#include "platform/scene/render/ShadowCascades.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace scene::render {

namespace {

// Share of the logarithmic split in a slice's end; the even split makes up the rest.
constexpr float logarithmicWeight = 0.75f;

// Bits 0, 1 and 2 of the index choose max over min on x, y and z: corner 5 (binary 101) is max x,
// min y, max z.
std::array<glm::vec3, 8> boxCorners(const BoundingBox &box)
{
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[std::size_t(i)] = {i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                                   i & 4 ? box.max.z : box.min.z};
    return corners;
}

// The world-space corner rays of a view frustum, from its near plane to its far plane.
class FrustumSlicer {
public:
    FrustumSlicer(const glm::mat4 &view, const glm::mat4 &projection, float nearPlane, float farPlane)
        : near_(nearPlane), far_(farPlane)
    {
        // Takes clip-space corners back to world space, where z of -1 is the near plane and 1 the
        // far plane. nearPlane and farPlane must be those of the projection, or pointAt puts
        // depths in the wrong place.
        const glm::mat4 inverse = glm::inverse(projection * view);
        for (int i = 0; i < 4; ++i) {
            const float x = i & 1 ? 1.0f : -1.0f, y = i & 2 ? 1.0f : -1.0f;
            const glm::vec4 n = inverse * glm::vec4(x, y, -1, 1);
            const glm::vec4 f = inverse * glm::vec4(x, y, 1, 1);
            nearCorners_[std::size_t(i)] = glm::vec3(n) / n.w;
            farCorners_[std::size_t(i)] = glm::vec3(f) / f.w;
        }
    }

    // The bounding sphere of the slice between two view depths: centre and radius.
    std::pair<glm::vec3, float> sphere(float start, float end) const
    {
        // The centre is the mean of the eight corners and the radius reaches the farthest of them,
        // so the sphere encloses the slice without being the smallest. Its radius depends on the
        // slice's shape alone, so turning the camera does not resize the cascade.
        std::array<glm::vec3, 8> slice;
        glm::vec3 centre(0);
        for (int c = 0; c < 4; ++c) {
            slice[std::size_t(c)] = pointAt(c, start);
            slice[std::size_t(c + 4)] = pointAt(c, end);
        }
        for (const auto &p : slice)
            centre += p / 8.0f;
        float radius = 0;
        for (const auto &p : slice)
            radius = std::max(radius, glm::distance(p, centre));
        return {centre, radius};
    }

private:
    glm::vec3 pointAt(int corner, float depth) const
    {
        // View depth grows evenly along a corner ray: with near 1 and far 101, depth 26 gives t =
        // 0.25.
        const float t = (depth - near_) / (far_ - near_);
        return glm::mix(nearCorners_[std::size_t(corner)], farCorners_[std::size_t(corner)], t);
    }

    float near_, far_;
    std::array<glm::vec3, 4> nearCorners_, farCorners_;
};

glm::mat4 lightViewOf(const glm::vec3 &lightDirection)
{
    const glm::vec3 direction = glm::normalize(lightDirection);
    // lookAt needs an up vector that is not parallel to the direction, so a nearly vertical light
    // takes x instead of y.
    const glm::vec3 up = std::abs(direction.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // The eye stays at the world origin, not at the camera, so the light's axes and the texel grid
    // stay put while the camera moves.
    return glm::lookAt(glm::vec3(0), direction, up);
}

// The scene's corners, the light's view and how deep the scene reaches along it: what every
// cascade's fit shares.
struct LightFrame {
    LightFrame(const glm::vec3 &lightDirection, const BoundingBox &sceneBounds)
        : corners(boxCorners(sceneBounds)), view(lightViewOf(lightDirection))
    {
        // The light looks along its negative z axis, so the largest z is nearest to it and the
        // smallest is farthest.
        for (const auto &corner : corners) {
            const float z = (view * glm::vec4(corner, 1)).z;
            nearZ = std::max(nearZ, z);
            farZ = std::min(farZ, z);
        }
    }

    std::array<glm::vec3, 8> corners;
    glm::mat4 view;
    float nearZ = -INFINITY, farZ = INFINITY;
};

ShadowCascade fitCascade(const FrustumSlicer &slicer, const LightFrame &light, float start, float end, int mapSize,
                         float margin)
{
    static const glm::mat4 bias = glm::translate(glm::mat4(1), glm::vec3(0.5f))
                                  * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    auto [centre, radius] = slicer.sphere(start, end);
    // Rounding up to a sixteenth of a unit absorbs float noise that would otherwise change the
    // texel size between frames: with no margin, 10.01 becomes 161 / 16 = 10.0625.
    radius = std::ceil(radius * (1 + std::max(margin, 0.0f)) * 16.0f) / 16.0f;

    const float texel = 2 * radius / float(mapSize);
    glm::vec3 lightCentre = light.view * glm::vec4(centre, 1);
    // Moving the square in whole texels keeps shadow edges from shimmering as the camera moves.
    // The shift is less than one texel on each axis.
    lightCentre.x = std::floor(lightCentre.x / texel) * texel;
    lightCentre.y = std::floor(lightCentre.y / texel) * texel;
    // The near end reaches back to the scene corner closest to the light, so casters outside the
    // slice still throw shadows into it. The far end stops at the scene's end or the sphere's,
    // whichever comes first, with a texel to spare.
    const float nearZ = std::max(light.nearZ, lightCentre.z + radius) + texel;
    const float farZ = std::max(light.farZ, lightCentre.z - radius) - texel;
    // glm::ortho takes distances along the negative z axis, hence the changed signs. They may be
    // negative, as the light has no real position.
    const glm::mat4 lightProjection = glm::ortho(lightCentre.x - radius, lightCentre.x + radius, lightCentre.y - radius,
                                                 lightCentre.y + radius, -nearZ, -farZ);
    ShadowCascade cascade;
    cascade.viewProjection = lightProjection * light.view;
    cascade.matrix = bias * cascade.viewProjection;
    cascade.start = start;
    cascade.end = end;
    cascade.texelWorld = texel;
    cascade.centre = lightCentre;
    cascade.halfSide = radius;
    return cascade;
}

} // namespace

std::vector<ShadowCascade> fitShadowCascades(const glm::mat4 &view, const glm::mat4 &projection, float nearPlane,
                                             float farPlane, const glm::vec3 &lightDirection,
                                             const BoundingBox &sceneBounds, int count, int mapSize, float margin)
{
    if (sceneBounds.isEmpty() || count < 1 || mapSize < 1)
        return {};
    const LightFrame light(lightDirection, sceneBounds);

    // Shadows end where the scene does.
    float sceneDepth = 0;
    for (const auto &corner : light.corners)
        sceneDepth = std::max(sceneDepth, -(view * glm::vec4(corner, 1)).z);
    // The lower bound keeps the slices from collapsing when the whole scene lies behind the camera
    // and sceneDepth is 0. nearPlane must be above 0 for the ratio below.
    const float shadowFar = std::clamp(sceneDepth, nearPlane * 1.01f, farPlane);

    const FrustumSlicer slicer(view, projection, nearPlane, farPlane);
    std::vector<ShadowCascade> cascades;
    float start = nearPlane;
    for (int i = 1; i <= count; ++i) {
        const float fraction = float(i) / float(count);
        const float uniform = nearPlane + (shadowFar - nearPlane) * fraction;
        const float logarithmic = nearPlane * std::pow(shadowFar / nearPlane, fraction);
        // With near 1, far 100 and two slices, the first ends at 0.25 * 50.5 + 0.75 * 10 = 20.125.
        // In the last slice both splits give shadowFar.
        const float end = glm::mix(uniform, logarithmic, logarithmicWeight);
        cascades.push_back(fitCascade(slicer, light, start, end, mapSize, margin));
        start = end;
    }
    return cascades;
}

// Keeping the old start and end makes the slice still meet its neighbours, which may not be
// refitted.
ShadowCascade refitShadowCascade(const ShadowCascade &cascade, const glm::mat4 &view, const glm::mat4 &projection,
                                 float nearPlane, float farPlane, const glm::vec3 &lightDirection,
                                 const BoundingBox &sceneBounds, int mapSize, float margin)
{
    return fitCascade(FrustumSlicer(view, projection, nearPlane, farPlane), LightFrame(lightDirection, sceneBounds),
                      cascade.start, cascade.end, mapSize, margin);
}

bool cascadeCovers(const ShadowCascade &cascade, const glm::mat4 &view, const glm::mat4 &projection, float nearPlane,
                   float farPlane, const glm::vec3 &lightDirection)
{
    const FrustumSlicer slicer(view, projection, nearPlane, farPlane);
    const auto [centre, radius] = slicer.sphere(cascade.start, cascade.end);
    const glm::vec3 inLight = lightViewOf(lightDirection) * glm::vec4(centre, 1);
    // Within the square (and in front of its far end), a texel to spare for the snapping.
    const float reach = radius + cascade.texelWorld;
    // The near end needs no test, since fitCascade already places it in front of the whole scene.
    return inLight.x - reach >= cascade.centre.x - cascade.halfSide
           && inLight.x + reach <= cascade.centre.x + cascade.halfSide
           && inLight.y - reach >= cascade.centre.y - cascade.halfSide
           && inLight.y + reach <= cascade.centre.y + cascade.halfSide
           && inLight.z - reach >= cascade.centre.z - cascade.halfSide;
}

} // namespace scene::render
