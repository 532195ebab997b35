#pragma once

#include <filesystem>
#include <string_view>

namespace asset {

// The content of a text file (OBJ, MTL) as UTF-8 or ASCII without its byte-order mark. Throws
// AssetError for UTF-16 and UTF-32 text (a mark of either, or a NUL among the first bytes), which
// would otherwise read as an empty file.
std::string_view utf8Text(std::string_view bytes, const std::filesystem::path &file);

} // namespace asset
