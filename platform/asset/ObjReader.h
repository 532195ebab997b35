#pragma once

#include "platform/asset/Asset.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace asset {

// Reads Wavefront OBJ models with their MTL material libraries. The file is memory-mapped and cut
// into chunks that are parsed in parallel; meshes are then deduplicated in parallel.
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
    // passed hears each piece of the text after each of the two passes over it.
    static Asset parse(std::string_view text, const std::filesystem::path &file,
                       const std::function<void(std::string_view)> &passed);
};

} // namespace asset
