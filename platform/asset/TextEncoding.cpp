/*
 * Recognises the encoding from the first bytes and returns a view into the caller's buffer, which
 * must therefore outlive the result.
 */
#include "platform/asset/TextEncoding.h"

#include "platform/asset/AssetError.h"

namespace asset {

std::string_view utf8Text(std::string_view bytes, const std::filesystem::path &file)
{
    constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(utf8Mark))
        return bytes.substr(utf8Mark.size());
    // Shorter input simply gives a shorter view.
    const std::string_view start = bytes.substr(0, 4);
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") || start.find('\0') != std::string_view::npos)
        throw AssetError(file, "text encoded as UTF-16 or UTF-32 is not supported; save the file as UTF-8");
    return bytes;
}

} // namespace asset
