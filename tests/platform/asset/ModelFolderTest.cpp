#include "AssetTestUtil.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/AssetExporter.h"
#include "platform/asset/ObjReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace asset;
using namespace asset::testing;

namespace {

namespace fs = std::filesystem;

const std::string secret = "root:x:0:0:the secret outside the model folder\n";

void write(const fs::path &file, const std::string &text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A model folder beside a folder it must not reach, with a texture reference of the given name.
struct LinkedModel {
    QTemporaryDir root;
    fs::path model = fs::path(root.path().toStdString()) / "model";
    fs::path outside = fs::path(root.path().toStdString()) / "outside";

    explicit LinkedModel(const std::string &texture)
    {
        write(outside / "secret.png", secret);
        write(model / "real.png", "inside");
        write(model / "model.mtl", "newmtl m\nmap_Kd " + texture + "\n");
        write(model / "model.obj", "mtllib model.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl m\nf 1/1 2/1 3/1\n");
    }

    fs::path obj() const { return model / "model.obj"; }
};

struct LinkCase {
    const char *name;
    const char *reference;       // in the material library
    const char *linkName;        // a link made in the model folder
    const char *target;          // where it points, relative to the model folder
    const char *expectedContent; // of the texture read; null when refused
};

const LinkCase linkCases[] = {
    {"file link leaving the folder", "tex.png", "tex.png", "../outside/secret.png", nullptr},
    {"absolute file link", "tex.png", "tex.png", "", nullptr}, // target filled in with an absolute path
    {"folder link leaving the folder", "textures/secret.png", "textures", "../outside", nullptr},
    {"link inside the folder", "alias.png", "alias.png", "real.png", "inside"},
};

void PrintTo(const LinkCase &c, std::ostream *out)
{
    *out << c.name;
}

class TextureLinks : public ::testing::TestWithParam<LinkCase> {};

} // namespace

TEST_P(TextureLinks, ResolveToTheirRealPathInsideTheModelFolder)
{
    const LinkCase &c = GetParam();
    LinkedModel m(c.reference);
    const fs::path target = *c.target ? fs::path(c.target) : m.outside / "secret.png";
    fs::create_symlink(target, m.model / c.linkName);

    const Asset a = ObjReader::read(m.obj());
    ASSERT_EQ(a.materials.size(), 1u);
    const TextureMap &map = a.materials[0].diffuseMap;
    if (c.expectedContent) {
        ASSERT_TRUE(map.isPresent());
        EXPECT_EQ(readText(map.file), c.expectedContent);
        EXPECT_EQ(map.file, fs::canonical(m.model / "real.png"));
    } else {
        EXPECT_FALSE(map.isPresent());
        EXPECT_EQ(map.path, c.reference);
        EXPECT_TRUE(hasWarning(a, "texture \"" + std::string(c.reference) + "\" lies outside the model folder"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureLinks, ::testing::ValuesIn(linkCases), [](const auto &info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST(TextureLinks, MaterialLibraryLinkLeavingTheFolderIsRefused)
{
    LinkedModel m("real.png");
    write(m.outside / "other.mtl", "newmtl stolen\n");
    fs::remove(m.model / "model.mtl");
    fs::create_symlink(m.outside / "other.mtl", m.model / "model.mtl");
    const Asset a = ObjReader::read(m.obj());
    EXPECT_TRUE(hasWarning(a, "model.obj:1: material library \"model.mtl\" lies outside the model folder"));
    EXPECT_TRUE(
        std::none_of(a.materials.begin(), a.materials.end(), [](const Material &x) { return x.name == "stolen"; }));
}

// A texture read while it was a file, replaced by a link before the export: neither export copies what
// the link reaches, and neither leaves a file behind.
TEST(TextureLinks, ExportsRefuseToCopyATextureThatBecameALink)
{
    LinkedModel m("tex.png");
    write(m.model / "tex.png", "texture");
    const Asset a = ObjReader::read(m.obj());
    ASSERT_TRUE(a.materials.at(0).diffuseMap.isPresent());
    fs::remove(m.model / "tex.png");
    fs::create_symlink(m.outside / "secret.png", m.model / "tex.png");

    const fs::path exports = fs::path(m.root.path().toStdString()) / "exports";
    fs::create_directories(exports);
    for (const char *name : {"copy.obj", "copy.usdz"}) {
        try {
            AssetExporter::exportAsset(a, exports / name);
            ADD_FAILURE() << name << " exported";
        } catch (const AssetError &e) {
            EXPECT_EQ(e.message(), "texture lies outside the model folder") << name;
        }
    }
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(exports))
        ADD_FAILURE() << "left behind: " << entry.path();

    // While the texture is a file of the folder, both exports carry it.
    fs::remove(m.model / "tex.png");
    write(m.model / "tex.png", "texture");
    AssetExporter::exportAsset(a, exports / "copy.obj");
    EXPECT_EQ(readText(exports / "copy_textures/tex.png"), "texture");
    AssetExporter::exportAsset(a, exports / "copy.usdz");
    EXPECT_NE(readText(exports / "copy.usdz").find("texture"), std::string::npos);
}
