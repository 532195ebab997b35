#pragma once

#include "platform/asset/Asset.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace asset {

class PieceBuffer;

// Reads Wavefront OBJ models with their MTL material libraries. The file is memory-mapped and cut
// into chunks at line boundaries; the chunks are counted, then parsed, in parallel, each pass reading a
// chunk's bytes from the file into a buffer reused from chunk to chunk. Meshes are then deduplicated in
// parallel.
//
// The result's objects[0] is the model, named after the file: OBJ objects ("o") become its children,
// groups ("g") children of their object (or of the model). Each node's faces form one mesh with a
// submesh per material. Material libraries and textures resolve in the OBJ file's folder; missing
// ones become warnings, not errors.
class ObjReader {
public:
    // Throws AssetError, with the file and line, for unreadable or malformed input.
    static Asset read(const std::filesystem::path &file);

    // Parses OBJ text as if it were the content of `file`.
    static Asset parse(std::string_view text, const std::filesystem::path &file);

private:
    // Gives the bytes of a piece of the text for a pass over it: the piece itself, or a copy in buffer.
    using PieceReader = std::function<std::string_view(std::string_view piece, PieceBuffer &buffer)>;
    static Asset parse(std::string_view text, const std::filesystem::path &file, const PieceReader &readPiece);
};

} // namespace asset
