#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace asset {

// Counts of the vertex attributes of an OBJ text (or of a part of it).
struct ObjCounts {
    std::uint32_t positions = 0;
    std::uint32_t texcoords = 0;
    std::uint32_t normals = 0;
    std::size_t lines = 0; // physical lines

    ObjCounts &operator+=(const ObjCounts &other);
};

// One triangle corner: 0-based indices into the file's attribute arrays; -1 when absent.
struct ObjCorner {
    std::int32_t position;
    std::int32_t texcoord;
    std::int32_t normal;
};

// A statement that changes what the following faces belong to.
struct ObjStatement {
    enum class Kind { object, group, material, library };
    Kind kind;
    std::uint32_t triangle; // index in the chunk's triangles from which it applies
    std::size_t line;
    std::string value;
};

// One piece of an OBJ text, cut at a line boundary, with what parsing it gave.
struct ObjChunk {
    std::string_view text;
    ObjCounts before; // attributes and lines of the text before this chunk
    ObjCounts own;

    std::vector<float> positions; // x y z
    std::vector<float> colors;    // r g b, one per position; empty when the chunk has no colours
    std::vector<float> texcoords; // u v
    std::vector<float> normals;   // x y z
    std::vector<ObjCorner> corners; // three per triangle
    std::vector<ObjStatement> statements;

    std::size_t errorLine = 0; // 0 when parsing succeeded
    std::string error;

    std::uint32_t triangleCount() const { return std::uint32_t(corners.size() / 3); }

    // Cuts an OBJ text into about `count` chunks at logical line boundaries.
    static std::vector<ObjChunk> split(std::string_view text, std::size_t count);

    // First pass: the chunk's attribute and line counts (`own`).
    void count();

    // Second pass: parses the chunk's statements. `before` must be set and `total` holds the whole
    // file's counts, against which indices are checked. Faces are triangulated as fans. The first
    // malformed line stops the chunk and is recorded in `errorLine` and `error`.
    void parse(const ObjCounts &total);
};

} // namespace asset
