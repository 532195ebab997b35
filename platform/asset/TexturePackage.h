#pragma once

#include "platform/asset/ModelFolder.h"

#include <QByteArray>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace asset {

// Copies of texture files that travel with a written asset, under one folder of it, each under a name
// unique within that folder. Optionally converts every format but PNG and JPEG to PNG. Only files
// inside the model's own folder are copied.
class TexturePackage {
public:
    TexturePackage(std::string folder, bool pngOrJpegOnly, ModelFolder model)
        : folder_(std::move(folder)), pngOrJpegOnly_(pngOrJpegOnly), model_(std::move(model))
    {
    }

    // The copy's path inside the asset ("folder/name"); the same file always gets the same copy.
    // Throws AssetError when the texture cannot be read or converted, or when its real path lies
    // outside the model folder.
    std::string add(const std::filesystem::path &file);

    // (path inside the asset, bytes) of every copy, in the order they were added.
    const std::vector<std::pair<std::string, QByteArray>> &entries() const { return entries_; }

private:
    std::string folder_;
    bool pngOrJpegOnly_;
    ModelFolder model_;
    std::map<std::filesystem::path, std::string> names_;
    std::set<std::string> taken_;
    std::vector<std::pair<std::string, QByteArray>> entries_;
};

} // namespace asset
