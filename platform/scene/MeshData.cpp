/*
 * Checks a mesh's arrays against each other and derives vertex normals from its triangles.
 * validate() throws at the first mismatch it meets. The normal computation indexes the positions
 * without checks of its own, so it needs indices that validate() would accept.
 */
#include "platform/scene/MeshData.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace scene {

std::size_t MeshData::triangleCount() const
{
    std::size_t count = 0;
    for (const auto &element : elements)
        count += element.size() / 3;
    return count;
}

void MeshData::validate() const
{
    const std::size_t n = positions.size();
    auto checkSize = [n](std::size_t size, const char *what) {
        // An empty array means that the attribute is absent, which is allowed.
        if (size != 0 && size != n)
            throw std::invalid_argument(std::string("mesh has ") + std::to_string(size) + " " + what + " for "
                                        + std::to_string(n) + " positions");
    };
    checkSize(normals.size(), "normals");
    checkSize(tangents.size(), "tangents");
    checkSize(texcoords.size(), "texture coordinates");
    checkSize(colors.size(), "colours");
    for (const auto &p : positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw std::invalid_argument("mesh has a position that is not a finite number");
    for (std::size_t e = 0; e < elements.size(); ++e) {
        if (elements[e].size() % 3 != 0)
            throw std::invalid_argument("mesh element " + std::to_string(e) + " is not a list of triangles");
        for (std::uint32_t index : elements[e])
            if (index >= n)
                throw std::invalid_argument("mesh element " + std::to_string(e) + " refers to vertex "
                                            + std::to_string(index) + " of " + std::to_string(n));
    }
}

TriangleLists MeshData::triangleLists() const
{
    // The spans view the index lists in elements, so they hold only while those lists are neither
    // resized nor destroyed.
    return TriangleLists(elements.begin(), elements.end());
}

std::vector<glm::vec3> MeshData::computeNormals() const
{
    std::vector<glm::vec3> result(positions.size());
    // The qualifier is needed: inside the class, the plain name finds the member.
    scene::computeNormals(positions, triangleLists(), result);
    return result;
}

void computeNormals(std::span<const glm::vec3> positions, const TriangleLists &triangles, std::span<glm::vec3> normals)
{
    std::fill(normals.begin(), normals.end(), glm::vec3(0));
    for (const auto &list : triangles) {
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            const glm::vec3 &a = positions[list[i]];
            // The cross product keeps its length of twice the triangle's area, so larger triangles
            // pull harder: legs of 3 and 4 at a right angle add a length of 12.
            const glm::vec3 faceNormal = glm::cross(positions[list[i + 1]] - a, positions[list[i + 2]] - a);
            for (int k = 0; k < 3; ++k)
                normals[list[i + k]] += faceNormal;
        }
    }
    for (auto &normal : normals) {
        const float length = glm::length(normal);
        // A vertex without triangles, or whose face normals cancel out, has no direction and gets
        // +y instead of a division by zero.
        normal = length > 0 ? normal / length : glm::vec3(0, 1, 0);
    }
}

} // namespace scene
