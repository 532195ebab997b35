#pragma once

#include "platform/asset/Asset.h"

#include <filesystem>
#include <functional>
#include <string>

namespace asset {

// Writes an asset as a USD text layer: the model as an Xform with its nodes below it, each mesh with
// points, normals, texture coordinates and colours per vertex and a GeomSubset per material, and the
// materials as UsdPreviewSurface networks with UsdUVTexture readers.
class UsdaWriter {
public:
    // The asset path a texture is written with; an empty string leaves the texture out.
    using TextureLocator = std::function<std::string(const TextureMap &)>;

    static std::string text(const Asset &asset, const TextureLocator &texture);

    // Writes the layer atomically; textures are referenced relative to the file's folder. Throws AssetError.
    static void write(const Asset &asset, const std::filesystem::path &file);
};

} // namespace asset
