#pragma once

#include "platform/asset/Asset.h"

#include <filesystem>
#include <string_view>

namespace asset {

// Writes an asset in the format its file extension names: "obj" (with an MTL library), "usda" or "usdz".
class AssetExporter {
public:
    // Whether files with this extension (without the dot, any letter case) can be written.
    static bool canExport(std::string_view extension);

    // Throws AssetError, also for an extension that cannot be exported.
    static void exportAsset(const Asset &asset, const std::filesystem::path &file);
};

} // namespace asset
