/*
 * Feeds the same small model to the OBJ and MTL readers in several written forms and expects both
 * to treat each form alike. Every row of the table holds both texts with either the values they
 * must read as or the error both must give. The test first handles the rows with an error, then
 * reads the remaining ones and compares the first corner and the only material.
 */
#include "AssetTestUtil.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/MtlReader.h"
#include "platform/asset/ObjReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace asset;
using namespace asset::testing;

namespace {

constexpr const char *wideTextError = "text encoded as UTF-16 or UTF-32 is not supported; save the file as UTF-8";

std::string utf16(std::string_view text, bool bigEndian, bool mark)
{
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    // Widens each byte to two by adding a zero, before it for big endian and after it for little
    // endian: "v" becomes 00 76 or 76 00. This is valid UTF-16 only for ASCII input.
    for (char c : text)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

// The same model written in one form: the OBJ file, its material library, and what both must read as.
struct TextVariant {
    const char *name;
    std::string obj;
    std::string mtl;
    std::array<float, 3> firstPosition; // of the triangle's first corner
    Color diffuse;                      // of the library's one material "first"
    const char *error;                  // of both readers; null when they read the variant
};

// These two must stay above the table, whose rows copy them while the file's globals are
// initialized in order.
const std::string plainObj = "v 0.5 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
const std::string plainMtl = "newmtl first\nKd 0.5 0.25 0\n";

// In the underflow row, 1e-400 and 1e-46 are too small for a float and must read as zero rather
// than fail. The long negative exponent also gives zero but keeps its minus sign.
const TextVariant textVariants[] = {
    {"plain", plainObj, plainMtl, {0.5f, 0, 0}, {0.5f, 0.25f, 0}, nullptr},
    // A dropped first statement would shift every index (the face would fail) or lose the material.
    {"utf8 mark", "\xEF\xBB\xBF" + plainObj, "\xEF\xBB\xBF" + plainMtl, {0.5f, 0, 0}, {0.5f, 0.25f, 0}, nullptr},
    {"trailing comments",
     "v 0.5 0 0 # note\nv 1 0 0\t#tab\nv 0 1 0\nvt 0 0 #\nvn 0 0 1 # up\nf 1 2 3 # face\n",
     "newmtl first # the name\nKd 0.5 0.25 0 # red\nNs 10 #\nillum 2 # lit\nmap_Kd missing.png # file\n",
     {0.5f, 0, 0},
     {0.5f, 0.25f, 0},
     nullptr},
    {"underflow to zero",
     "v 0.5 1e-400 -0.00012e-99999999999999999999\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
     "newmtl first\nKd 0.5 0.25 1e-46\n",
     {0.5f, 0, -0.0f},
     {0.5f, 0.25f, 0},
     nullptr},
    {"utf16 little endian", utf16(plainObj, false, true), utf16(plainMtl, false, true), {}, {}, wideTextError},
    {"utf16 big endian", utf16(plainObj, true, true), utf16(plainMtl, true, true), {}, {}, wideTextError},
    {"utf16 without mark", utf16(plainObj, false, false), utf16(plainMtl, false, false), {}, {}, wideTextError},
};

// GoogleTest finds this by name and prints the variant's name in its messages instead of the raw
// bytes.
void PrintTo(const TextVariant &c, std::ostream *out)
{
    *out << c.name;
}

class TextVariants : public ::testing::TestWithParam<TextVariant> {};

} // namespace

TEST_P(TextVariants, ReadAlikeInObjAndMtl)
{
    const TextVariant &v = GetParam();
    std::vector<std::string> warnings;
    const ModelFolder folder(fixture("room"));
    MtlReader mtl(fixture("room/variant.mtl"), folder, warnings);
    if (v.error) {
        // The two lambdas have different types; wrapping them in std::function lets one list hold
        // both.
        for (const auto &read : {std::function<void()>([&] { ObjReader::parse(v.obj, "/nowhere/v.obj"); }),
                                 std::function<void()>([&] { mtl.parse(v.mtl); })}) {
            try {
                read();
                ADD_FAILURE() << "read without an error";
            } catch (const AssetError &e) {
                EXPECT_EQ(e.message(), v.error);
                EXPECT_EQ(e.line(), 0u);
            }
        }
        return;
    }
    const Asset a = ObjReader::parse(v.obj, "/nowhere/v.obj");
    const Mesh &mesh = a.objects.at(0).mesh;
    ASSERT_EQ(mesh.triangleCount(), 1u);
    const glm::vec3 first = mesh.positions[mesh.submeshes[0].indices[0]];
    EXPECT_EQ((std::array<float, 3>{first.x, first.y, first.z}), v.firstPosition);
    // -0.0 equals 0.0 in the comparison above, so the sign needs its own check.
    EXPECT_EQ(std::signbit(first.z), std::signbit(v.firstPosition[2]));

    const std::vector<Material> materials = mtl.parse(v.mtl);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].name, "first");
    EXPECT_EQ(materials[0].diffuse, v.diffuse);
    // Other warnings are allowed, since one row names a texture that does not exist.
    EXPECT_TRUE(std::none_of(warnings.begin(), warnings.end(),
                             [](const std::string &w) { return w.find("before any newmtl") != std::string::npos; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextVariants, ::testing::ValuesIn(textVariants), [](const auto &info) {
    // GoogleTest accepts only letters, digits and underscores in these names, so "utf8 mark"
    // becomes "utf8_mark".
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});
