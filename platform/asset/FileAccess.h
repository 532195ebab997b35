#pragma once

#include <QByteArray>

#include <filesystem>
#include <string_view>

namespace asset {

// The whole content of a (small) file. Throws AssetError.
QByteArray readFileBytes(const std::filesystem::path &file);

// Replaces `file` with `bytes` in one step: written to a temporary file beside it, then renamed.
// On failure the old file (or no file) stays. Throws AssetError.
void writeFileAtomically(const std::filesystem::path &file, std::string_view bytes);

} // namespace asset
