/*
 * Composes the full error text on construction, so what() can hand out a pointer without
 * allocating.
 */
#include "platform/asset/AssetError.h"

namespace asset {

AssetError::AssetError(std::filesystem::path file, std::size_t line, std::string message)
    : file_(std::move(file)), line_(line), message_(std::move(message))
{
    text_ = file_.string();
    if (line_ > 0)
        text_ += ":" + std::to_string(line_);
    text_ += ": " + message_;
}

AssetError::AssetError(std::filesystem::path file, std::string message)
    : AssetError(std::move(file), 0, std::move(message))
{
}

} // namespace asset
