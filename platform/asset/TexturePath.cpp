/*
 * Chooses the text of a texture reference, using the file's own path when no relative one exists,
 * as between two Windows drives.
 */
#include "platform/asset/TexturePath.h"

namespace asset {

std::string relativeTexturePath(const TextureMap &map, const std::filesystem::path &folder)
{
    if (map.refused)
        return {};
    if (!map.isPresent())
        return map.path;
    std::error_code error;
    const std::filesystem::path relative = std::filesystem::relative(map.file, folder, error);
    return (error || relative.empty() ? map.file : relative).generic_string();
}

} // namespace asset
