#pragma once

#include "platform/asset/Asset.h"

#include <filesystem>

namespace asset {

// Writes an asset as a USDZ package: an uncompressed ZIP whose entries start at 64-byte boundaries,
// holding the USD text layer first and then the textures it uses. Textures in formats other than
// PNG and JPEG are converted to PNG. The package is written atomically.
class UsdzWriter {
public:
    // Throws AssetError.
    static void write(const Asset &asset, const std::filesystem::path &file);
};

} // namespace asset
