/*
 * Checks a source tree against the table of permitted module dependencies in its readme.
 * fromReadme turns the table into rules, moduleOf maps a path to its module, and allows decides
 * about a pair of modules. checkIncludes and checkCMakeDeps walk the tree through forEachFile, map
 * both ends of each dependency to modules and ask the rules. A table that cannot be used throws,
 * while breaches in the tree are collected and returned, so one run reports them together.
 */
#include "tests/layering/ModuleRules.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace layering {

namespace {

// Compared with the whole line, so even a trailing space in the readme would keep the section from
// being found.
const std::string heading = "## Module dependencies";

std::string readAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns what stands between pairs of backticks, in order, and ignores the text around them; a
// cell without any gives an empty list.
std::vector<std::string> backticked(const std::string &cell)
{
    std::vector<std::string> names;
    static const std::regex token("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), token); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

// A row such as "| `app/` | `ui/` |" gives three pieces: an empty one and the two cells with their
// spaces. getline adds no empty piece after the last bar.
std::vector<std::string> cells(const std::string &row)
{
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(row);
    while (std::getline(in, cell, '|'))
        out.push_back(cell);
    return out; // out[0] is the text before the first '|'
}

// Directories under the root that hold no sources of the tree: build trees, VCS and tool folders.
bool skipped(const fs::path &relative)
{
    // Only the first path component counts: "build-debug/x" is skipped, "app/build" is not.
    const std::string first = relative.begin()->string();
    return first.starts_with('.') || first.starts_with("build");
}

// The extension is compared with its dot and case-sensitively.
bool isSource(const fs::path &path)
{
    static const std::set<std::string> extensions{".h", ".hpp", ".cpp", ".cc", ".inl"};
    return extensions.count(path.extension().string()) > 0;
}

// Passes visit the path of each regular file, and that path relative to root with forward slashes,
// the form the table uses. The order is that of the file system, not sorted.
template <class F>
void forEachFile(const fs::path &root, F &&visit)
{
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (it->is_directory() && skipped(relative)) {
            // Without this the iterator would still descend into the folder; continue alone passes
            // over just the folder's own entry.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            visit(it->path(), relative.generic_string());
    }
}

} // namespace

ModuleRules ModuleRules::fromReadme(const fs::path &readme)
{
    std::istringstream lines(readAll(readme));
    std::string line;
    bool inSection = false;
    ModuleRules rules;
    while (std::getline(lines, line)) {
        // The next heading of the same level ends the section. A "### " heading does not match, so
        // subsections stay part of it.
        if (line.starts_with("## ")) {
            if (inSection)
                break;
            inSection = line == heading;
            continue;
        }
        if (!inSection || !line.starts_with('|'))
            continue;
        const auto row = cells(line);
        if (row.size() < 3)
            continue;
        const auto module = backticked(row[1]);
        if (module.size() != 1)
            continue; // header and separator rows
        // Creates the row even if the second cell names nothing, so that the module is known and
        // simply may use no other.
        auto &allowed = rules.rows_[module.front()];
        for (const std::string &name : backticked(row[2])) {
            // The star is kept apart from the names, so the check below does not look for a row
            // called "*".
            if (name == "*")
                rules.includeAnything_.insert(module.front());
            else
                allowed.insert(name);
        }
    }
    if (rules.rows_.empty())
        throw std::runtime_error(readme.string() + " has no table under \"" + heading + "\"");
    // Runs after all rows are read, because a row may name a module listed further down.
    for (const auto &[module, allowed] : rules.rows_) {
        // The final slash keeps prefix matching on folder borders: "app/" cannot match
        // "apple/x.h".
        if (!module.ends_with('/'))
            throw std::runtime_error("row \"" + module + "\" is not a folder ending in '/'");
        for (const std::string &name : allowed)
            if (!rules.rows_.count(name))
                throw std::runtime_error("row \"" + module + "\" names \"" + name + "\", which has no row");
    }
    return rules;
}

std::optional<std::string> ModuleRules::moduleOf(const std::string &path) const
{
    std::optional<std::string> best;
    // The longest matching prefix wins: with rows for "widgets/" and "widgets/media/", the file
    // "widgets/media/JobRowView.h" belongs to the second.
    for (const auto &[module, allowed] : rows_)
        if (path.starts_with(module) && (!best || module.size() > best->size()))
            best = module;
    return best;
}

// Permission is not transitive: if a row lists a module, the modules which that one may use need
// listing too.
bool ModuleRules::allows(const std::string &from, const std::string &to) const
{
    if (from == to || includeAnything_.count(from))
        return true;
    const auto row = rows_.find(from);
    return row != rows_.end() && row->second.count(to) > 0;
}

std::vector<Violation> checkIncludes(const fs::path &root, const ModuleRules &rules)
{
    // Matches quoted includes only; those in angle brackets are not checked.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    forEachFile(root, [&](const fs::path &file, const std::string &relative) {
        if (!isSource(file))
            return;
        const auto from = rules.moduleOf(relative);
        if (!from) {
            found.push_back({relative, "belongs to no module folder of the table"});
            return;
        }
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include))
                continue;
            const fs::path name = match[1].str();
            // As the compiler looks: beside the file first, then from the source root. Anything else
            // (generated files) is no module's.
            fs::path target = fs::path(relative).parent_path() / name;
            // For "ui-kit/Shapes.h" included from "widgets/A.cpp", "widgets/ui-kit/Shapes.h" is
            // tried first and then "ui-kit/Shapes.h".
            if (!fs::exists(root / target))
                target = name;
            if (!fs::exists(root / target))
                continue;
            // Resolves ".." first: "widgets/../ui-kit/Shapes.h" would otherwise count as part of
            // "widgets/".
            const std::string targetPath = target.lexically_normal().generic_string();
            const auto to = rules.moduleOf(targetPath);
            const std::string where = relative + ":" + std::to_string(number);
            if (!to)
                found.push_back({where, "includes \"" + targetPath + "\", which belongs to no module folder"});
            else if (!rules.allows(*from, *to))
                found.push_back(
                    {where, "\"" + *from + "\" may not include \"" + targetPath + "\" (of \"" + *to + "\")"});
        }
    });
    return found;
}

std::vector<Violation> checkCMakeDeps(const fs::path &root, const ModuleRules &rules)
{
    struct Target {
        std::string folder, file;
        std::vector<std::string> deps;
    };
    // Filled completely before anything is judged, since a target may be linked in a file visited
    // before the one that defines it.
    std::map<std::string, Target> targets;
    static const std::regex call(R"((pelmox_module|add_library|target_link_libraries)\s*\(([^)]*)\))");
    forEachFile(root, [&](const fs::path &file, const std::string &relative) {
        if (file.filename() != "CMakeLists.txt" || relative.starts_with("tests/") || relative.starts_with("bench/"))
            return;
        const std::string text = readAll(file);
        const std::string folder = fs::path(relative).parent_path().generic_string() + "/";
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            std::istringstream words((*it)[2].str());
            std::string name, word;
            words >> name;
            // Calls naming the same target share one entry, so their libraries add up.
            Target &target = targets[name];
            target.folder = folder;
            target.file = relative;
            // pelmox_module lists its libraries after DEPS and PRIVATE_DEPS; target_link_libraries after
            // PUBLIC, PRIVATE or INTERFACE.
            bool listing = (*it)[1] == "target_link_libraries";
            while (words >> word) {
                // For "pelmox_module(ui SOURCES a.cpp DEPS kit)" only kit is recorded. add_library
                // starts with listing off, so its sources are not taken for libraries.
                if (word == "DEPS" || word == "PRIVATE_DEPS")
                    listing = true;
                else if (word == "SOURCES")
                    listing = false;
                else if (listing && word != "PUBLIC" && word != "PRIVATE" && word != "INTERFACE")
                    target.deps.push_back(word);
            }
        }
    });
    std::vector<Violation> found;
    for (const auto &[name, target] : targets) {
        const auto from = rules.moduleOf(target.folder);
        for (const std::string &dep : target.deps) {
            const auto used = targets.find(dep);
            if (used == targets.end())
                continue; // Qt and system libraries
            const auto to = rules.moduleOf(used->second.folder);
            // A target outside the module folders counts as a breach at either end, and the
            // message then names its folder instead.
            if (!from || !to || !rules.allows(*from, *to))
                found.push_back({target.file + " (" + name + ")",
                                 "links " + dep + " of \"" + to.value_or(used->second.folder) + "\", which \""
                                     + from.value_or(target.folder) + "\" may not use"});
        }
    }
    return found;
}

} // namespace layering
