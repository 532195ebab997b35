#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace scene {

// origin + t * direction; the direction need not be unit length.
struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;

    glm::vec3 at(float t) const { return origin + direction * t; }
};

// Where a ray meets a triangle: ray parameter t and barycentric u, v of the second and third vertex.
struct TriangleHit {
    float t;
    float u;
    float v;
};

// Möller-Trumbore test of the ray against the triangle (v0, v0 + edge1, v0 + edge2). Front faces wind
// counter-clockwise as seen from the ray's origin; with cullBackFaces the others are missed.
inline bool intersectTriangle(const Ray &ray, const glm::vec3 &v0, const glm::vec3 &edge1, const glm::vec3 &edge2,
                              bool cullBackFaces, TriangleHit &hit)
{
    constexpr float epsilon = 1e-12f;
    const glm::vec3 p = glm::cross(ray.direction, edge2);
    const float det = glm::dot(edge1, p);
    if (cullBackFaces ? det <= epsilon : (det < epsilon && det > -epsilon))
        return false;
    const float inverse = 1.0f / det;
    const glm::vec3 s = ray.origin - v0;
    const float u = glm::dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return false;
    const glm::vec3 q = glm::cross(s, edge1);
    const float v = glm::dot(ray.direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    hit = {glm::dot(edge2, q) * inverse, u, v};
    return true;
}

} // namespace scene
