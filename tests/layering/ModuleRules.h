#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The allowed dependencies between module folders, as the README's "Module dependencies" table
// states them, and the checks of the tree against it.
namespace layering {

namespace fs = std::filesystem;

struct Violation {
    std::string where; // file:line, or a CMake file and target
    std::string message;
};

class ModuleRules {
public:
    // The rows of the table under the README heading "## Module dependencies"; throws when the
    // heading or its table is missing or a row names an unknown folder.
    static ModuleRules fromReadme(const fs::path &readme);

    // The row a path (relative to the source root, '/'-separated) belongs to: the longest row that is
    // a prefix of it; none when no row is.
    std::optional<std::string> moduleOf(const std::string &path) const;
    bool allows(const std::string &from, const std::string &to) const;
    const std::map<std::string, std::set<std::string>> &rows() const { return rows_; }

private:
    std::map<std::string, std::set<std::string>> rows_; // folder ("ui-kit/") -> folders it may use
    std::set<std::string> includeAnything_;             // rows whose list is "*"
};

// Every `#include "..."` of the C++ sources under root that the rules forbid, and every source file
// that belongs to no row.
std::vector<Violation> checkIncludes(const fs::path &root, const ModuleRules &rules);

// Every library DEPS/PRIVATE_DEPS entry of a module's CMakeLists.txt that names one of the tree's
// own targets the rules do not let that module use.
std::vector<Violation> checkCMakeDeps(const fs::path &root, const ModuleRules &rules);

} // namespace layering
