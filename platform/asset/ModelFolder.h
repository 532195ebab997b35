#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace asset {

// The folder of a model file, against which the model's references (material libraries, textures)
// resolve. References never leave it: absolute paths, paths climbing out with ".." and symbolic links
// to files outside it are refused.
class ModelFolder {
public:
    // An empty path is the current folder.
    explicit ModelFolder(std::filesystem::path folder) : folder_(folder.empty() ? "." : std::move(folder)) {}

    enum class Status { found, missing, refused };
    struct Resolved {
        Status status;
        std::filesystem::path file; // set when found
    };

    // Backslashes count as separators, as files written on Windows use them. A found file is given
    // by its real path, with every symbolic link resolved.
    Resolved resolve(std::string_view reference) const;

    // Whether the real path of an existing file lies inside the folder's real path.
    bool contains(const std::filesystem::path &file) const;

    // "file:line: message" for a reference that was not found or was refused.
    static std::string warning(const std::filesystem::path &file, std::size_t line, std::string_view what,
                               std::string_view reference, Status status);

    const std::filesystem::path &path() const { return folder_; }

private:
    std::filesystem::path folder_;
};

} // namespace asset
