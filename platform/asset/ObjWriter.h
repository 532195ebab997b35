#pragma once

#include "platform/asset/Asset.h"

#include <filesystem>

namespace asset {

// Writes an asset as a Wavefront OBJ file with its MTL material library beside it (same name, extension
// "mtl"). Children of the model become objects ("o"), deeper nodes groups ("g"). Texture references
// point at the texture files, relative to the OBJ file's folder. Each file is written atomically.
class ObjWriter {
public:
    // Throws AssetError.
    static void write(const Asset &asset, const std::filesystem::path &file);
};

} // namespace asset
