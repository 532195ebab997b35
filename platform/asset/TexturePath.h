#pragma once

#include "platform/asset/Asset.h"

#include <filesystem>
#include <string>

namespace asset {

// How a written file refers to a texture: the texture file relative to `folder` (with forward slashes), or the
// reference as it was read when the file is missing. Empty when the map is not set or was refused when it was read:
// a written file never names a texture outside its model.
std::string relativeTexturePath(const TextureMap &map, const std::filesystem::path &folder);

} // namespace asset
