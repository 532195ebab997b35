/*
 * Checks the README-driven layering rules twice over: against a small tree that the fixture writes
 * to a temporary folder, and against the project's own sources. The fixture's tree keeps its own
 * table; some tests then rewrite or add files with write() to break a rule. The README is parsed
 * anew on each rules() call, so a rewritten one takes effect at the next call. The last test uses
 * no fixture and fails when the real tree breaks its table.
 */
#include "tests/layering/ModuleRules.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace layering;

namespace {

// Gives an empty string for no violations, so a comparison with "" passes then and otherwise
// prints the offending places.
std::string describe(const std::vector<Violation> &violations)
{
    std::string text;
    for (const Violation &v : violations)
        text += "  " + v.where + ": " + v.message + "\n";
    return text;
}

// A small tree: a platform layer, a kit above it, an app above both.
class LayeringFixture : public ::testing::Test {
protected:
    LayeringFixture()
    {
        // Five rows count; the one below "## Next" lies outside the section and must be ignored.
        // `kit/views/` nests inside `kit/` to exercise the longest-prefix rule.
        write("README.md", "# Tree\n\n## Module dependencies\n\n"
                           "| module | may include |\n|---|---|\n"
                           "| `platform/` | — |\n"
                           "| `kit/` | `platform/` |\n"
                           "| `kit/views/` | `kit/`, `platform/` |\n"
                           "| `app/` | `kit/`, `kit/views/`, `platform/` |\n"
                           "| `tests/` | `*` |\n\n"
                           "## Next\n\n| `ignored/` | `app/` |\n");
        write("platform/net/Net.h", "#pragma once\n#include <vector>\n");
        // The <vector> in Net.h, the Button.moc here and the folderless Local.h in Main.cpp must
        // all pass the include check without a report.
        write("kit/Button.h", "#pragma once\n#include \"platform/net/Net.h\"\n#include \"Button.moc\"\n");
        write("kit/views/Sheet.h", "#pragma once\n#include \"kit/Button.h\"\n");
        write("app/Main.cpp", "#include \"kit/views/Sheet.h\"\n#include \"Local.h\"\n");
        write("app/Local.h", "#pragma once\n");
        write("tests/AnyTest.cpp", "#include \"app/Local.h\"\n");
        write("kit/CMakeLists.txt", "pelmox_module(kit\n  SOURCES Button.h\n  DEPS platform-net Qt6::Widgets)\n");
        write("platform/net/CMakeLists.txt", "pelmox_module(platform-net SOURCES Net.h DEPS Qt6::Network)\n");
        write("app/CMakeLists.txt", "pelmox_module(app SOURCES Main.cpp DEPS kit)\n"
                                    "add_executable(main Main.cpp)\ntarget_link_libraries(main PRIVATE app)\n");
    }

    // Truncates an existing file, so a test replaces part of the tree by writing the same relative
    // path again.
    void write(const std::string &relative, const std::string &text)
    {
        const fs::path path = root() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    fs::path root() const { return dir.path().toStdString(); }
    ModuleRules rules() const { return ModuleRules::fromReadme(root() / "README.md"); }

    // Members are built before the constructor body runs, so the folder exists when write() first
    // needs it. It is deleted with the fixture, which gtest makes anew for each test.
    QTemporaryDir dir;
};

} // namespace

TEST_F(LayeringFixture, ReadsTheTableUnderItsHeadingOnly)
{
    const ModuleRules r = rules();
    EXPECT_EQ(r.rows().size(), 5u);
    EXPECT_FALSE(r.rows().count("ignored/"));
    struct Case {
        const char *path, *module;
    };
    // Rows end in '/', so "kitchen/X.h" does not match `kit/`, while "kit/views/deeper/X.h"
    // matches two rows and the longer one wins. An empty module here means that no row matched.
    for (const Case &c : {Case{"kit/Button.h", "kit/"}, Case{"kit/views/Sheet.h", "kit/views/"},
                          Case{"kit/views/deeper/X.h", "kit/views/"}, Case{"platform/net/Net.h", "platform/"},
                          Case{"kitchen/X.h", ""}, Case{"README.md", ""}})
        EXPECT_EQ(r.moduleOf(c.path).value_or(""), c.module) << c.path;
    EXPECT_TRUE(r.allows("kit/views/", "kit/"));
    // Permission comes from the rows, not from nesting: the inner folder may use its parent, but
    // the parent may not use it.
    EXPECT_FALSE(r.allows("kit/", "kit/views/"));
    EXPECT_FALSE(r.allows("platform/", "kit/"));
    EXPECT_TRUE(r.allows("tests/", "app/"));
}

TEST_F(LayeringFixture, RefusesATableNamingAFolderWithoutARow)
{
    // `platfrom/` has no row of its own, so parsing throws. The second README below fails for
    // another reason: its row is fine, but the heading is missing.
    write("README.md", "## Module dependencies\n\n| `kit/` | `platfrom/` |\n");
    EXPECT_THROW(rules(), std::runtime_error);
    write("README.md", "## Something else\n\n| `kit/` | — |\n");
    EXPECT_THROW(rules(), std::runtime_error);
}

TEST_F(LayeringFixture, AcceptsIncludesAndDepsTheTableAllows)
{
    EXPECT_EQ(describe(checkIncludes(root(), rules())), "");
    EXPECT_EQ(describe(checkCMakeDeps(root(), rules())), "");
}

TEST_F(LayeringFixture, ReportsEveryForbiddenIncludeWithItsLine)
{
    write("platform/net/Net.cpp", "#include \"platform/net/Net.h\"\n\n#include \"kit/Button.h\"\n");
    write("kit/Button.cpp", "#include \"kit/Button.h\"\n  #  include \"kit/views/Sheet.h\"\n");
    write("stray/Loose.h", "#pragma once\n");
    write("kit/Uses.cpp", "#include \"stray/Loose.h\"\n");
    const auto found = checkIncludes(root(), rules());
    const std::string text = describe(found);
    ASSERT_EQ(found.size(), 4u) << text;
    EXPECT_NE(text.find("platform/net/Net.cpp:3: \"platform/\" may not include \"kit/Button.h\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("kit/Button.cpp:2: \"kit/\" may not include \"kit/views/Sheet.h\""), std::string::npos) << text;
    EXPECT_NE(text.find("stray/Loose.h: belongs to no module folder"), std::string::npos) << text;
    EXPECT_NE(text.find("kit/Uses.cpp:1: includes \"stray/Loose.h\", which belongs to no module folder"),
              std::string::npos)
        << text;
}

TEST_F(LayeringFixture, ReportsLibrariesAModuleMayNotLink)
{
    // Only `kit` is reported: it is a target of this tree and the `platform/` row allows nothing,
    // while Qt6::Network is not one of the tree's targets.
    write("platform/net/CMakeLists.txt", "pelmox_module(platform-net SOURCES Net.h\n  DEPS Qt6::Network\n"
                                         "  PRIVATE_DEPS kit)\n");
    const auto found = checkCMakeDeps(root(), rules());
    ASSERT_EQ(found.size(), 1u) << describe(found);
    EXPECT_EQ(found[0].where, "platform/net/CMakeLists.txt (platform-net)");
}

TEST(Layering, TheTreeKeepsTheReadmeTable)
{
    const fs::path root = PELMOX_SOURCE_DIR;
    const ModuleRules rules = ModuleRules::fromReadme(root / "README.md");
    const auto includes = checkIncludes(root, rules);
    EXPECT_TRUE(includes.empty()) << "Includes the README's \"Module dependencies\" table forbids:\n"
                                  << describe(includes);
    const auto deps = checkCMakeDeps(root, rules);
    EXPECT_TRUE(deps.empty()) << "CMake libraries the README's \"Module dependencies\" table forbids:\n"
                              << describe(deps);
}
