#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace asset {

// Counts of the vertex attributes and faces of an OBJ text (or of a part of it).
struct ObjCounts {
    std::uint32_t positions = 0;
    std::uint32_t texcoords = 0;
    std::uint32_t normals = 0;
    std::size_t faces = 0;
    std::size_t corners = 0; // of all faces
    std::size_t lines = 0;   // physical lines

    ObjCounts &operator+=(const ObjCounts &other);
};

// One face corner: 0-based indices into the file's attribute arrays; -1 when absent.
struct ObjCorner {
    std::int32_t position;
    std::int32_t texcoord;
    std::int32_t normal;
};

// A statement that changes what the following faces belong to.
struct ObjStatement {
    enum class Kind { object, group, material, library };
    Kind kind;
    std::uint32_t face; // index in the chunk's faces from which it applies
    std::size_t line;
    std::string value;
};

// The attribute arrays of the whole file, sized from its counts, into which every chunk writes its part.
struct ObjAttributes {
    float *positions; // x y z
    float *texcoords; // u v
    float *normals;   // x y z
};

// One piece of an OBJ text, cut at a line boundary, with what parsing it gave.
struct ObjChunk {
    std::string_view text;
    ObjCounts before; // attributes and lines of the text before this chunk
    ObjCounts own;

    std::vector<float> colors; // r g b, one per position of the chunk; empty when the chunk has no colours
    // Where parse() puts the chunk's faces, set before it (in the file's arrays, so that their pages are
    // made together), with room for own.corners corners and own.faces + 1 face starts: the first corner
    // of each face, and after the last face the number of corners. Face f is the fan
    // corners[faceStarts[f]] .. corners[faceStarts[f + 1] - 1].
    ObjCorner *corners = nullptr;
    std::uint32_t *faceStarts = nullptr;
    std::vector<ObjStatement> statements;

    std::size_t errorLine = 0; // 0 when parsing succeeded
    std::string error;

    std::uint32_t faceCount() const { return faces_; }

    // Cuts an OBJ text into about `count` chunks at logical line boundaries.
    static std::vector<ObjChunk> split(std::string_view text, std::size_t count);

    // First pass over `bytes`, the chunk's text or a copy of it: the chunk's attribute, face, corner and
    // line counts (`own`).
    void count(std::string_view bytes);

    // Second pass over `bytes`: parses the chunk's statements. `before`, `corners` and `faceStarts` must
    // be set, `total` holds the whole file's counts, against which indices are checked, and `out` has
    // room for all of its attributes. The chunk's colours, if any, get an array of their own, allocated
    // once at its counted size. The first malformed line stops the chunk and is recorded in `errorLine`
    // and `error`.
    void parse(std::string_view bytes, const ObjCounts &total, const ObjAttributes &out);

private:
    friend class ObjChunkParser;
    std::uint32_t faces_ = 0; // parsed
};

} // namespace asset
