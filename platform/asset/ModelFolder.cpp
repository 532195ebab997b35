#include "platform/asset/ModelFolder.h"

#include <algorithm>

namespace asset {

ModelFolder::Resolved ModelFolder::resolve(std::string_view reference) const
{
    std::string name(reference);
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
    if (name.empty() || relative.is_absolute() || relative.has_root_name() || *relative.begin() == "..")
        return {Status::refused, {}};
    std::filesystem::path file = m_folder / relative;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {Status::missing, {}};
    return {Status::found, std::move(file)};
}

std::string ModelFolder::warning(const std::filesystem::path &file, std::size_t line, std::string_view what,
                                 std::string_view reference, Status status)
{
    std::string text = file.string() + ":" + std::to_string(line) + ": " + std::string(what) + " \"" +
                       std::string(reference) + "\" ";
    return text + (status == Status::refused ? "lies outside the model folder" : "not found");
}

} // namespace asset
