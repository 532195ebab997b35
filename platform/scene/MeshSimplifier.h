#pragma once

#include "platform/scene/MeshData.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace scene {

// A coarser list of the same triangles' surface, over the same vertices.
struct DetailLevel {
    std::vector<std::uint32_t> indices;
    // The largest distance found between this surface and the full one, in the mesh's space: from
    // every vertex the level leaves out to the level, and from points across each new triangle to the
    // original surface.
    float deviation = 0;
};

// Simplifies a list of triangles over mesh's vertex arrays by collapsing edges into one of their
// vertices, the cheapest first by the squared distance to the planes of the triangles each vertex
// stands for. Vertices on a border (an edge of one triangle) and those sharing their position with a
// vertex of another normal, texture coordinate or colour stay in place, so holes, hard edges and
// texture seams keep their shape. No collapse turns a triangle over.
class MeshSimplifier {
public:
    // Asked every stopCheckSteps steps of the work (a triangle, an edge or a measured point): once it
    // says yes the simplifier stops where it is and no level comes out of it.
    using StopCheck = std::function<bool()>;
    static constexpr std::size_t stopCheckSteps = 256;

    // Each level keeps about 1/levelShare of the previous level's triangles. Halves: a node draws at
    // most about twice the triangles its error budget allows (with quarters, up to four times).
    static constexpr std::size_t levelShare = 2;
    static constexpr int maxLevels = 6;
    // Lists with fewer triangles get no levels.
    static constexpr std::size_t minTriangles = 4096;

    MeshSimplifier(const MeshData &mesh, std::span<const std::uint32_t> triangles, StopCheck stop = {});

    // Collapses edges until at most target triangles are left or no edge can go; returns the level, or
    // none once stopped.
    std::optional<DetailLevel> simplify(std::size_t target);
    std::size_t triangleCount() const { return alive_; }

    // Levels of about 1/2, 1/4 ... 1/64 of the triangles, finest first, each with at most half the
    // triangles of the one before (fewer levels when the locked vertices stop the collapses); none for
    // a list under minTriangles, and none at all once stopped.
    static std::vector<DetailLevel> levels(const MeshData &mesh, std::span<const std::uint32_t> triangles,
                                           StopCheck stop = {});

private:
    struct Quadric {
        double a[10] = {}; // xx xy xz xw yy yz yw zz zw ww
        void addPlane(const glm::dvec3 &normal, double offset, double weight);
        Quadric &operator+=(const Quadric &other);
        double error(const glm::vec3 &p) const;
    };
    struct Edge {
        std::uint32_t from, to;
        double cost;
    };

    // Counts a step and asks the stop check at every stopCheckSteps-th; true from its first yes on.
    bool stopping();
    bool canCollapse(std::uint32_t from, std::uint32_t to);
    void collapse(std::uint32_t from, std::uint32_t to);
    bool runPass(std::size_t target);
    float measureDeviation();
    void lockBordersAndSeams(const MeshData &mesh);

    std::vector<std::uint32_t> global_; // local vertex -> index into the mesh's arrays
    std::vector<glm::vec3> positions_;  // local
    std::vector<std::array<std::uint32_t, 3>> original_;
    std::vector<std::array<std::uint32_t, 3>> triangles_;
    std::vector<std::uint8_t> removed_;
    std::vector<std::vector<std::uint32_t>> vertexTriangles_; // may hold removed triangles
    std::vector<Quadric> quadrics_;
    std::vector<std::uint8_t> locked_;
    std::vector<std::uint8_t> touched_;
    std::vector<std::uint8_t> collapsed_; // merged into another vertex
    std::size_t alive_ = 0;
    StopCheck stop_;
    std::size_t steps_ = 0;
    bool stopped_ = false;
};

} // namespace scene
