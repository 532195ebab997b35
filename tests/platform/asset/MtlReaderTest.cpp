/*
 * Runs the material reader on text held in memory and checks the materials and warnings that come
 * back. One test packs many statements and options into a single library, while a parameterized
 * one feeds in one malformed snippet at a time and expects the line and message listed beside it.
 * Both go through parse(), whose warnings land in a vector owned by the caller.
 */
#include "AssetTestUtil.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/MtlReader.h"

#include <gtest/gtest.h>

using namespace asset;
using namespace asset::testing;

namespace {

std::vector<Material> parse(const std::string &text, std::vector<std::string> &warnings)
{
    // The fixture folder has to be the real one: the presence check on the glass texture needs a
    // file to be found there.
    const ModelFolder folder(fixture("room"));
    return MtlReader(fixture("room/lib.mtl"), folder, warnings).parse(text);
}

} // namespace

TEST(MtlReader, ReadsOptionsVariantsAndIgnoresWhatItDoesNotUse)
{
    std::vector<std::string> warnings;
    const auto materials = parse(
        "Kd 1 0 0\n"
        "newmtl glass pane\n"
        "KD spectral curve.spd\n"
        "d -halo 0.3\n"
        "Tf 1 1 1\naniso 0.5\n"
        "MAP_KD -clamp on -mm 0 1 -imfchan r -texres 512 -blendu off -cc on textures\\oak floor.tga\n"
        "bump -bm 2 -s 3 -type sphere textures/oak floor.tga\n"
        "newmtl tinted\nTr 0.2\n",
        warnings);
    ASSERT_EQ(materials.size(), 2u);
    const Material &glass = materials[0];
    EXPECT_EQ(glass.name, "glass pane");
    EXPECT_EQ(glass.diffuse, Material().diffuse); // spectral colours are not used
    // The -halo word is skipped, and the number after it becomes the opacity.
    EXPECT_FLOAT_EQ(glass.opacity, 0.3f);
    EXPECT_TRUE(glass.diffuseMap.isPresent());
    EXPECT_TRUE(glass.diffuseMap.clamp);
    EXPECT_FLOAT_EQ(glass.normalMap.bumpMultiplier, 2);
    // A single value after -s sets the first axis only; the other two stay at 1.
    EXPECT_EQ(glass.normalMap.scale, (std::array<float, 3>{3, 1, 1}));
    // Tr counts the other way from d: 0.2 gives 1 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ(materials[1].opacity, 0.8f);
    // Comparing the whole list also proves that the spectral colour, Tf, aniso and the unused
    // texture options raise no warning.
    EXPECT_EQ(warnings,
              std::vector<std::string>{fixture("room/lib.mtl").string() + ":1: \"Kd\" before any newmtl is ignored"});
}

class MtlReaderMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(MtlReaderMalformed, FailsWithFileAndLine)
{
    std::vector<std::string> warnings;
    expectFailure(GetParam(), [&](const char *text) { parse(text, warnings); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MtlReaderMalformed,
    ::testing::Values(Malformed{"newmtl\n", 1, "material without a name"},
                      Malformed{"newmtl a\nKd 1 0\n", 2, "colour needs 1 or 3 values"},
                      Malformed{"newmtl a\nKd 1 0 0 1\n", 2, "malformed colour"},
                      Malformed{"newmtl a\n\nNs lots\n", 3, "malformed number"},
                      Malformed{"newmtl a\nillum 2.5\n", 2, "malformed illum"},
                      Malformed{"newmtl a\nmap_Kd -s\n", 2, "texture option -s needs a value"},
                      Malformed{"newmtl a\nmap_Kd -clamp maybe x.png\n", 2, "texture option -clamp needs on or off"},
                      Malformed{"newmtl a\nmap_Kd -zoom 2 x.png\n", 2, "unknown texture option -zoom"},
                      Malformed{"newmtl a\nmap_Kd -bm 2\n", 2, "texture map without a file name"},
                      Malformed{"Kd x\n", 1, "malformed colour"}));
