/*
 * Turns a reference written in a model file into a real path inside the model's folder, or tells
 * why there is none. The spelling is judged first, without touching the disk; then symbolic links
 * are followed and real paths compared.
 */
#include "platform/asset/ModelFolder.h"

#include <algorithm>

namespace asset {

ModelFolder::Resolved ModelFolder::resolve(std::string_view reference) const
{
    std::string name(reference);
    std::replace(name.begin(), name.end(), '\\', '/');
    // Normalizing moves any climb to the front: "a/../../b" becomes "../b" and is refused, while
    // "a/../b" is just "b".
    const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
    if (name.empty() || relative.is_absolute() || relative.has_root_name() || *relative.begin() == "..")
        return {Status::refused, {}};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(folder_ / relative, error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return {Status::missing, {}};
    if (!contains(file))
        return {Status::refused, {}};
    return {Status::found, file};
}

bool ModelFolder::contains(const std::filesystem::path &file) const
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(folder_, error);
    if (error)
        return false;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error)
        return false;
    // Compares whole components, so "/m/ab" is not inside "/m/a"; the second test excludes the
    // folder itself.
    const auto [inFolder, inFile] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    return inFolder == folder.end() && inFile != real.end();
}

std::string ModelFolder::warning(const std::filesystem::path &file, std::size_t line, std::string_view what,
                                 std::string_view reference, Status status)
{
    std::string text = file.string() + ":" + std::to_string(line) + ": " + std::string(what) + " \""
                       + std::string(reference) + "\" ";
    return text + (status == Status::refused ? "lies outside the model folder" : "not found");
}

} // namespace asset
