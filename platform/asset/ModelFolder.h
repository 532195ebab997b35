#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace asset {

// The folder of a model file, against which the model's references (material libraries, textures)
// resolve. References never leave it: absolute paths and paths climbing out with ".." are refused.
class ModelFolder {
public:
    explicit ModelFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    enum class Status { found, missing, refused };
    struct Resolved {
        Status status;
        std::filesystem::path file; // set when found
    };

    // Backslashes count as separators, as files written on Windows use them.
    Resolved resolve(std::string_view reference) const;

    // "file:line: message" for a reference that was not found or was refused.
    static std::string warning(const std::filesystem::path &file, std::size_t line, std::string_view what,
                               std::string_view reference, Status status);

    const std::filesystem::path &path() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

} // namespace asset
