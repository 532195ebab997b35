/*
 * Exports assets that the OBJ reader has produced and checks the result in the way that suits each
 * format. OBJ output is read back and compared with the original, USDA is searched for expected
 * pieces of text, and USDZ is opened as a zip archive. The exporter picks the format from the
 * file's extension, and each test writes into a temporary directory of its own. Texture handling
 * runs through all of it: files that were found travel with the model, and refused ones must leave
 * no trace.
 */
#include "AssetTestUtil.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/AssetExporter.h"
#include "platform/asset/ObjReader.h"
#include "platform/asset/UsdaWriter.h"

#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>

using namespace asset;
using namespace asset::testing;

namespace {

// Only builds the path; neither the file nor any folder in the name is created. The directory
// object must stay alive while the path is in use, because it deletes its contents when it is
// destroyed.
std::filesystem::path pathIn(const QTemporaryDir &dir, const std::string &name)
{
    return std::filesystem::path(dir.path().toStdString()) / name;
}

// Every node's triangles by node path, so two assets can be compared geometry for geometry.
std::map<std::string, std::multiset<Triangle>> geometry(const Node &node, const std::string &prefix = {})
{
    std::map<std::string, std::multiset<Triangle>> out;
    const std::string path = prefix + "/" + node.name;
    // Nodes without a mesh of their own are left out of the map but still add their name to the
    // paths below them, as in "/room/Room/Floor".
    if (node.hasGeometry())
        out[path] = triangles(node.mesh);
    // merge() keeps the entry that is already there when a path occurs twice, so the comparison
    // relies on siblings having different names.
    for (const Node &child : node.children)
        out.merge(geometry(child, path));
    return out;
}

} // namespace

TEST(ObjWriter, RoundTripKeepsHierarchyGeometryAndMaterials)
{
    const Asset original = ObjReader::read(fixture("room/room.obj"));
    QTemporaryDir dir;
    const auto file = pathIn(dir, "room.obj"); // the model node keeps its name
    AssetExporter::exportAsset(original, file);
    const Asset copy = ObjReader::read(file);

    // Triangles are compared by position under each node path, so the writer may number its
    // vertices differently.
    EXPECT_EQ(geometry(copy.objects[0]), geometry(original.objects[0]));
    ASSERT_EQ(copy.materials.size(), original.materials.size());
    for (std::size_t i = 0; i < copy.materials.size(); ++i) {
        // A copy, because the maps in it are adjusted below before the comparison.
        Material expected = original.materials[i];
        // Textures from elsewhere are copied beside the written file.
        EXPECT_EQ(copy.materials[i].diffuseMap.isPresent(), expected.diffuseMap.isPresent());
        if (expected.diffuseMap.isPresent()) {
            // The copied texture may have another path, so its content is compared instead.
            EXPECT_EQ(readText(copy.materials[i].diffuseMap.file), readText(expected.diffuseMap.file));
        }
        // A map refused when it was read ("../outside.png") is not written at all.
        for (TextureMap *map : {&expected.diffuseMap, &expected.normalMap, &expected.opacityMap})
            if (map->refused)
                *map = TextureMap{};
        // Paths and files differ once textures have been copied, so they are cleared on both
        // sides. The comparison then still covers the other settings of the maps, such as scale,
        // offset and clamping.
        for (Material *m : {&expected, const_cast<Material *>(&copy.materials[i])})
            for (TextureMap *map : {&m->diffuseMap, &m->normalMap, &m->opacityMap})
                map->path.clear(), map->file.clear();
        EXPECT_EQ(copy.materials[i], expected) << expected.name;
    }
    const Node *floor = child(copy.objects[0].children[0], "Floor");
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->mesh.texcoords, child(original.objects[0].children[0], "Floor")->mesh.texcoords);
}

TEST(ObjWriter, MeshesWithAndWithoutAttributesKeepTheirIndices)
{
    // OBJ numbers positions, texture coordinates and normals separately over the whole file.
    // Object "a" has positions only, so the counts drift apart: the first corner of "b" is
    // position 4 but texture coordinate 1. A writer that advanced all three by the number of
    // vertices would point past the end of the shorter lists.
    const Asset original = ObjReader::parse("o a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                                            "o b\nv 0 0 1\nv 1 0 1\nv 0 1 1\nvt 0 0\nvt 1 0\nvn 0 0 1\n"
                                            "f 4/1/1 5/2/1 6/2/1\n",
                                            "/nowhere/mixed.obj");
    QTemporaryDir dir;
    const auto file = pathIn(dir, "mixed.obj");
    AssetExporter::exportAsset(original, file);
    const Asset copy = ObjReader::read(file);
    EXPECT_EQ(geometry(copy.objects[0]), geometry(original.objects[0]));
    EXPECT_EQ(copy.objects[0].children[1].mesh.texcoords, original.objects[0].children[1].mesh.texcoords);
}

TEST(AssetExporter, KnowsItsFormats)
{
    // Extensions are given without the dot, and case does not matter.
    for (const char *extension : {"obj", "OBJ", "usda", "usdz", "USDZ"})
        EXPECT_TRUE(AssetExporter::canExport(extension)) << extension;
    for (const char *extension : {"", "usdc", "fbx", ".obj", "mtl"})
        EXPECT_FALSE(AssetExporter::canExport(extension)) << extension;
    QTemporaryDir dir;
    EXPECT_THROW(AssetExporter::exportAsset(Asset{}, pathIn(dir, "scene.fbx")), AssetError);
    // An unknown format must be turned down before anything is created on disk.
    EXPECT_FALSE(std::filesystem::exists(pathIn(dir, "scene.fbx")));
}

TEST(UsdaWriter, DescribesMeshesSubsetsAndTexturedMaterials)
{
    // The text is parsed as if it were room/x.obj, so the fixture's material library and its
    // textures are found, and the model node is called "x".
    const Asset a = ObjReader::parse("mtllib room materials.mtl\n"
                                     "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 1\n"
                                     "usemtl Oak Floor\nf 1/1 2/1 3/2\nusemtl Brass\nf 2/1 4/2 3/2\n",
                                     fixture("room/x.obj"));
    // The callback decides how the layer refers to a texture. Here it puts "tex/" before the bare
    // file name, which makes "tex/oak floor.tga".
    const std::string text = UsdaWriter::text(
        a, [](const TextureMap &map) { return "tex/" + map.file.filename().string(); });
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // first line of the layer.
    EXPECT_EQ(text.rfind("#usda 1.0\n", 0), 0u);
    EXPECT_NE(text.find("defaultPrim = \"x\""), std::string::npos);
    EXPECT_NE(text.find("int[] faceVertexCounts = [3, 3]"), std::string::npos);
    // The space in the material name turns into an underscore in the prim name.
    EXPECT_NE(text.find("def GeomSubset \"Oak_Floor\""), std::string::npos);
    // A subset lists face numbers counted from 0; the Brass triangle is the second face, hence 1.
    EXPECT_NE(text.find("int[] indices = [1]"), std::string::npos);
    EXPECT_NE(text.find("rel material:binding = </x/Materials/Brass>"), std::string::npos);
    EXPECT_NE(text.find("asset inputs:file = @tex/oak floor.tga@"), std::string::npos);
    EXPECT_NE(text.find("color3f inputs:diffuseColor.connect = </x/Materials/Oak_Floor/DiffuseTexture.outputs:rgb>"),
              std::string::npos);
    // The texture's -s 2 2 1 -o 0.5 0 0 options scale and move its coordinates.
    EXPECT_NE(text.find("float2 inputs:scale = (2, 2)\n                float2 inputs:translation = (0.5, 0)"),
              std::string::npos);
    EXPECT_NE(text.find("float2 inputs:st.connect = </x/Materials/Oak_Floor/DiffuseTextureTransform.outputs:result>"),
              std::string::npos);
    // The six corners share four vertices, 1/1, 2/1, 3/2 and 4/2, and there is one coordinate for
    // each in that order.
    EXPECT_NE(text.find("texCoord2f[] primvars:st = [(0, 0), (0, 0), (1, 1), (1, 1)]"), std::string::npos);
    // Braces balance: the layer is one well-formed tree.
    EXPECT_EQ(std::count(text.begin(), text.end(), '{'), std::count(text.begin(), text.end(), '}'));
}

TEST(Writers, ATextureRefusedWhenReadIsNotReferred)
{
    // A material library that names a texture outside its folder, through a link and by a path.
    QTemporaryDir dir;
    const std::filesystem::path model = pathIn(dir, "model");
    std::filesystem::create_directories(model);
    // The target really exists, so the maps are not present because they were refused and not
    // because a file is missing.
    std::ofstream(pathIn(dir, "secret.png")) << "not for export";
    // The link itself lies inside the model folder and only its target is outside, so looking at
    // the path alone would not reveal it.
    std::filesystem::create_symlink(pathIn(dir, "secret.png"), model / "linked.png");
    std::ofstream(model / "room.mtl") << "newmtl Linked\nmap_Kd linked.png\nnewmtl Climbing\nmap_Kd ../secret.png\n";
    // The same triangle is drawn once with each material, so that both are in use.
    std::ofstream(model / "room.obj") << "mtllib room.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Linked\nf 1 2 3\n"
                                         "usemtl Climbing\nf 1 2 3\n";
    const Asset a = ObjReader::read(model / "room.obj");
    ASSERT_EQ(a.materials.size(), 2u);
    for (const Material &material : a.materials) {
        // The reader keeps the name of a refused map, so the writers have something they could
        // wrongly write out.
        ASSERT_TRUE(material.diffuseMap.isSet());
        ASSERT_FALSE(material.diffuseMap.isPresent()) << "refused when read";
    }

    // The output goes to a separate folder, so that the library read in and the one written cannot
    // be confused.
    const std::filesystem::path out = pathIn(dir, "out");
    std::filesystem::create_directories(out);
    AssetExporter::exportAsset(a, out / "room.obj");
    AssetExporter::exportAsset(a, out / "room.usda");
    for (const char *name : {"room.mtl", "room.usda"}) {
        std::ifstream in(out / name);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that was never written would read as empty and pass the three searches below, so
        // this has to be checked too.
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.find("secret"), std::string::npos) << name << ":\n" << text;
        EXPECT_EQ(text.find("linked.png"), std::string::npos) << name << ":\n" << text;
        EXPECT_EQ(text.find("map_Kd"), std::string::npos) << name << ":\n" << text;
    }
}

TEST(UsdzWriter, PackageIsAZipWithAlignedEntriesLayerFirst)
{
    const Asset a = ObjReader::read(fixture("room/room.obj"));
    QTemporaryDir dir;
    const auto file = pathIn(dir, "room.usdz");
    AssetExporter::exportAsset(a, file);
    const std::string bytes = readText(file);

    int error = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive and fail to open it
    // if they find an error.
    zip_t *archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_TRUE(archive) << error;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    ASSERT_EQ(count, 2); // the layer and the one texture that exists (a TGA, converted to PNG)
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, zip_uint64_t(i), 0, &stat), 0);
        // Copied into a string because the name belongs to the archive, which is closed before the
        // names are compared.
        names.push_back(stat.name);
        // The entries must be stored uncompressed; otherwise the search for their data in the raw
        // file below would not find them.
        EXPECT_EQ(stat.comp_method, ZIP_CM_STORE);
        std::string data(stat.size, '\0');
        zip_file_t *entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        ASSERT_TRUE(entry);
        EXPECT_EQ(zip_fread(entry, data.data(), stat.size), zip_int64_t(stat.size)); // checks the CRC
        zip_fclose(entry);
        // Stored data appears verbatim in the file; where it starts must be 64-byte aligned.
        const std::size_t offset = bytes.find(data);
        ASSERT_NE(offset, std::string::npos);
        EXPECT_EQ(offset % 64, 0u) << stat.name;
        // The layer has to refer to the texture by the name its entry has in the package, with the
        // space replaced and the extension changed to that of the converted image.
        if (i == 0) {
            EXPECT_NE(data.find("@textures/oak_floor.png@"), std::string::npos);
        } else {
            // A PNG file starts with one byte that is not text, followed by these three letters.
            EXPECT_EQ(data.substr(1, 3), "PNG");
        }
    }
    zip_close(archive);
    // The order counts as well as the names: a USDZ package must have its layer as the first
    // entry.
    EXPECT_EQ(names, (std::vector<std::string>{"room.usda", "textures/oak_floor.png"}));
}

TEST(UsdzWriter, FailedWriteLeavesNoFile)
{
    const Asset a = ObjReader::read(fixture("room/room.obj"));
    QTemporaryDir dir;
    // The folder is never created, so the package cannot be written at this path.
    const auto file = pathIn(dir, "missing-folder/room.usdz");
    EXPECT_THROW(AssetExporter::exportAsset(a, file), AssetError);
    EXPECT_FALSE(std::filesystem::exists(file));
}
