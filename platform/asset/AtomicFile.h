#pragma once

#include <filesystem>
#include <string_view>

namespace asset {

// Replaces `file` with `bytes` in one step: written to a temporary file beside it, then renamed.
// On failure the old file (or no file) stays. Throws AssetError.
void writeFileAtomically(const std::filesystem::path &file, std::string_view bytes);

} // namespace asset
