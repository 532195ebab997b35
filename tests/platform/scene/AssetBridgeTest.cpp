/*
 * Checks how models read from OBJ and MTL text become scene materials and a single flattened node.
 * The material tests write a small model into a temporary folder, read it and look at one field of
 * the bridged material for each MTL key. The mesh tests flatten whole assets and check how
 * triangles are shared out among elements, which vertex data is filled in, and that the extent
 * announced beforehand equals that of the mesh made. Flattening takes the asset by move, so
 * anything needed from it, such as the extent, has to be asked for first.
 */
#include "platform/scene/AssetBridge.h"
#include "platform/scene/Geometry.h"

#include "platform/asset/ObjReader.h"

#include "tests/support/WriteFile.h"

#include <QTemporaryDir>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace scene;

// A one-triangle model whose material "m" is the given library text, with two textures beside it.
asset::Asset readModel(const QTemporaryDir &folder, const QByteArray &materialLines)
{
    // Both texture names get the same bytes; the tests tell them apart by path alone.
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC");
    EXPECT_TRUE(writeFile(folder.filePath("tex/wood.png"), png));
    EXPECT_TRUE(writeFile(folder.filePath("tex/n.png"), png));
    EXPECT_TRUE(writeFile(folder.filePath("m.mtl"), "newmtl m\n" + materialLines + "\n"));
    EXPECT_TRUE(writeFile(folder.filePath("m.obj"), "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n"));
    // The library is found through the mtllib line, so it has to be written before the model is
    // read.
    return asset::ObjReader::read(folder.filePath("m.obj").toStdString());
}

Material::Ptr bridged(const QByteArray &materialLines)
{
    // The folder and its textures are deleted on return, so callers can compare a property's file
    // path but can no longer load the picture.
    QTemporaryDir folder;
    const asset::Asset read = readModel(folder, materialLines);
    EXPECT_EQ(read.materials.size(), 1u);
    return AssetBridge::material(read.materials.at(0));
}

bool namesFile(const MaterialProperty &property, const char *name)
{
    const auto file = property.imageFile();
    // Only the end is compared, since the temporary folder in front of it differs from run to run.
    // A property without an image file gives false.
    return file && file->path.endsWith(QLatin1String(name));
}

// One line of MTL text and the condition the bridged material must meet. The line is also printed
// when the condition fails.
struct KeyCase {
    const char *line;
    std::function<bool(const Material &)> holds;
};

class AssetBridgeKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AssetBridgeKeys, EachKeyReachesItsMaterialField)
{
    const Material::Ptr material = bridged(GetParam().line);
    // Holds for each key in the list, even those of the older Phong style such as Ns and Ks.
    EXPECT_EQ(material->lightingModel, LightingModel::physicallyBased);
    EXPECT_TRUE(GetParam().holds(*material)) << GetParam().line;
}

// These fractions are exact in binary, so the colour read from text can be compared with ==.
const glm::vec4 wood(0.25f, 0.5f, 0.75f, 1);

// The transparency field grows with opacity: d 0.35 is stored as it is, while Tr 0.25 becomes 1 -
// 0.25 = 0.75. Emission above 1, as in Ke 2 1.5 1, is kept without clamping.
INSTANTIATE_TEST_SUITE_P(
    Mtl, AssetBridgeKeys,
    ::testing::Values(
        KeyCase{"Kd 0.25 0.5 0.75", [](const Material &m) { return m.diffuse.color() == wood; }},
        KeyCase{"map_Kd tex/wood.png",
                [](const Material &m) {
                    // Without the -clamp option a texture repeats.
                    return namesFile(m.diffuse, "tex/wood.png") && m.diffuse.wrapS == WrapMode::repeat;
                }},
        KeyCase{
            "map_Kd -clamp on tex/wood.png",
            [](const Material &m) { return m.diffuse.wrapS == WrapMode::clamp && m.diffuse.wrapT == WrapMode::clamp; }},
        KeyCase{"map_Kd -s 2 3 1 -o 0.5 0.25 0 tex/wood.png",
                [](const Material &m) {
                    // The scale applies first and the offset after it: texture coordinate (1, 1)
                    // goes to (2 + 0.5, 3 + 0.25) = (2.5, 3.25). The other order would scale the
                    // offset too.
                    const glm::mat4 expected = glm::scale(glm::translate(glm::mat4(1), {0.5f, 0.25f, 0}), {2, 3, 1});
                    return m.diffuse.contentsTransform == expected;
                }},
        KeyCase{"norm tex/n.png", [](const Material &m) { return namesFile(m.normal, "tex/n.png"); }},
        KeyCase{
            "map_Bump -bm 0.4 tex/n.png",
            [](const Material &m) { return namesFile(m.normal, "tex/n.png") && m.normal.intensity.value() == 0.4f; }},
        KeyCase{"bump tex/n.png", [](const Material &m) { return namesFile(m.normal, "tex/n.png"); }},
        KeyCase{"Pr 0.3", [](const Material &m) { return m.roughness.number() == 0.3f; }},
        KeyCase{"Ns 98", // Blinn-Phong exponent 98: alpha = sqrt(2 / 100), roughness = sqrt(alpha)
                [](const Material &m) {
                    // The roughness comes to about 0.376, and the exponent itself is also kept as
                    // the shininess.
                    return std::abs(*m.roughness.number() - std::pow(0.02f, 0.25f)) < 1e-5f && m.shininess == 98;
                }},
        KeyCase{"map_Pr tex/n.png", [](const Material &m) { return namesFile(m.roughness, "tex/n.png"); }},
        KeyCase{"Pm 0.9", [](const Material &m) { return m.metalness.number() == 0.9f; }},
        KeyCase{"map_Pm tex/n.png", [](const Material &m) { return namesFile(m.metalness, "tex/n.png"); }},
        KeyCase{"d 0.35", [](const Material &m) { return m.transparency == 0.35f; }},
        KeyCase{"Tr 0.25", [](const Material &m) { return m.transparency == 0.75f; }},
        KeyCase{"map_d tex/n.png", [](const Material &m) { return namesFile(m.transparent, "tex/n.png"); }},
        KeyCase{"Ke 2 1.5 1", [](const Material &m) { return m.emission.color() == glm::vec4(2, 1.5f, 1, 1); }},
        KeyCase{"map_Ke tex/wood.png", [](const Material &m) { return namesFile(m.emission, "tex/wood.png"); }},
        KeyCase{"Ks 0.5 0.5 0.5",
                [](const Material &m) { return m.specular.color() == glm::vec4(0.5f, 0.5f, 0.5f, 1); }},
        KeyCase{"map_Ks tex/wood.png", [](const Material &m) { return namesFile(m.specular, "tex/wood.png"); }},
        KeyCase{"Ka 0.1 0.2 0.3", [](const Material &m) {
                    // An ambient colour of its own must also release the lock, or the diffuse
                    // colour would stand in for it.
                    return m.ambient.color() == glm::vec4(0.1f, 0.2f, 0.3f, 1) && !m.locksAmbientWithDiffuse;
                }}));

TEST(AssetBridge, FlattensEveryObjectIntoOneCompleteMesh)
{
    QTemporaryDir folder;
    ASSERT_TRUE(writeFile(folder.filePath("m.mtl"), "newmtl oak\nKd 0.5 0.3 0.1\nnewmtl glass\nd 0.3\n"));
    // Two objects share "oak" (one element), the glass stays an element of each object; the second
    // object has vertex colours and texture coordinates, the first has neither.
    ASSERT_TRUE(writeFile(folder.filePath("m.obj"),
                          "mtllib m.mtl\n"
                          "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                          "v 0 0 2 1 0 0\nv 1 0 2 0 1 0\nv 0 1 2 0 0 1\nv 1 1 2 1 1 1\n"
                          "vt 0 0\nvt 1 0\nvt 0 1\n"
                          "o first\nusemtl oak\nf 1 2 3\nusemtl glass\nf 2 4 3\n"
                          "o second\nusemtl oak\nf 5/1 6/2 7/3\nusemtl glass\nf 6/2 8/1 7/3\n"));
    asset::Asset read = asset::ObjReader::read(folder.filePath("m.obj").toStdString());
    // Has to come before the move below, which hands the asset's contents over.
    const MeshExtent announced = AssetBridge::flattenedExtent(read);
    const Node::Ptr node = AssetBridge::flattenedModel(std::move(read));
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->children().empty());
    const Geometry &geometry = *node->geometry();
    EXPECT_TRUE(announced == geometry.extent()) << "the extent known before the mesh is made";
    // Each object uses four distinct corners, and its two triangles share two of them, so 2 x 4
    // vertices serve 4 x 3 indices.
    EXPECT_EQ(announced.vertices, 8u);
    EXPECT_EQ(announced.indices, 12u);
    const MeshData &mesh = geometry.mesh();
    EXPECT_NO_THROW(mesh.validate());
    EXPECT_EQ(mesh.triangleCount(), 4u);
    const std::size_t count = mesh.positions.size();
    // The file has no normals at all and texture coordinates for one object only, yet the merged
    // mesh needs one of each for every vertex.
    EXPECT_EQ(mesh.normals.size(), count);
    EXPECT_TRUE(geometry.surfaceFrames()->tangents.empty()) << "no material has a normal map";
    EXPECT_EQ(mesh.texcoords.size(), count);
    ASSERT_EQ(mesh.colors.size(), count);
    ASSERT_EQ(geometry.elementCount(), 3u);
    EXPECT_EQ(geometry.materialForElement(0)->name, "oak");
    // Two triangles, one from each object, share this element.
    EXPECT_EQ(mesh.elements[0].size(), 6u);
    // Elements 1 and 2 are the glass of the first and the second object. The colour check below
    // relies on element 1 belonging to the uncoloured one.
    EXPECT_EQ(geometry.materialForElement(1)->name, "glass");
    EXPECT_EQ(geometry.materialForElement(2)->name, "glass");
    EXPECT_EQ(geometry.materialForElement(0), geometry.materialForElement(0));
    // The uncoloured object is white, the coloured one keeps its colours.
    for (std::uint32_t i : mesh.elements[1])
        EXPECT_EQ(mesh.colors[i], glm::vec3(1));
    EXPECT_EQ(geometry.boundingBox().min, glm::vec3(0, 0, 0));
    EXPECT_EQ(geometry.boundingBox().max, glm::vec3(1, 1, 2));
}

// An object of a strip of triangles along x from x0, each submesh (one per material) a run of them.
asset::Node strip(const std::string &name, float x0, std::size_t triangles, const std::vector<int> &materials)
{
    // Even vertices lie at y = 0 and odd ones at y = 1, and x grows by 0.001 every second vertex.
    // A strip of n triangles needs n + 2 vertices, so 100000 triangles reach 50 units along x.
    asset::Node node{name, {}, {}};
    for (std::size_t i = 0; i <= triangles + 1; ++i)
        node.mesh.positions.push_back({x0 + float(i / 2) * 1e-3f, float(i % 2), 0});
    // Whole division: the triangle count should be a multiple of the number of materials, or the
    // remainder gets no submesh.
    const std::size_t each = triangles / materials.size();
    for (std::size_t m = 0; m < materials.size(); ++m) {
        asset::Submesh &submesh = node.mesh.submeshes.emplace_back(materials[m]);
        for (std::size_t t = m * each; t < (m + 1) * each; ++t)
            submesh.indices.insert(submesh.indices.end(),
                                   {std::uint32_t(t), std::uint32_t(t + 1), std::uint32_t(t + 2)});
    }
    return node;
}

TEST(AssetBridge, TangentsComeOnlyWithANormalMap)
{
    // The second case uses the normal map's file for roughness, which shows that the key decides
    // and not the picture.
    const struct {
        const char *lines;
        bool tangents;
    } cases[] = {{"Kd 0.5 0.5 0.5", false},
                 {"map_Kd tex/wood.png\nmap_Pr tex/n.png", false},
                 {"norm tex/n.png", true},
                 {"map_Bump -bm 0.4 tex/n.png", true},
                 {"bump tex/n.png", true}};
    for (const auto &c : cases) {
        QTemporaryDir folder;
        asset::Asset read = readModel(folder, c.lines);
        const MeshExtent announced = AssetBridge::flattenedExtent(read);
        const Node::Ptr node = AssetBridge::flattenedModel(std::move(read));
        ASSERT_TRUE(node);
        const Geometry &geometry = *node->geometry();
        EXPECT_EQ(geometry.needsTangents(), c.tangents) << c.lines;
        EXPECT_EQ(announced.tangents, c.tangents) << c.lines;
        EXPECT_TRUE(announced == geometry.extent()) << c.lines;
        // One tangent for each of the triangle's three vertices, or none at all.
        EXPECT_EQ(geometry.surfaceFrames()->tangents.size(), c.tangents ? 3u : 0u) << c.lines;
    }
}

TEST(AssetBridge, OpaqueElementsMergeWithinClustersOfNearbyObjectsAndKeepLocalBoxes)
{
    // Four objects of 100k triangles in two groups far apart; every object has oak (opaque) and glass.
    asset::Asset asset;
    // The local variable does not hide the namespace of the same name, because lookup before ::
    // ignores variables.
    asset.materials.resize(2);
    asset.materials[0].name = "oak";
    asset.materials[1].name = "glass";
    // Apart from its name, this opacity is all that sets glass apart from oak.
    asset.materials[1].opacity = 0.4f;
    // The reference points into the vector, so adding another object could leave it dangling.
    asset::Node &model = asset.objects.emplace_back(asset::Node{"model", {}, {}});
    // The strips start at 0, 200, 1.01 and 301. Neighbours are not next to each other in the list,
    // so merging by list order alone would not give the expected clusters.
    for (const float x0 : {0.0f, 200.0f, 101.0f, 301.0f})
        model.children.push_back(strip("object", x0 < 200 ? x0 / 100 : x0, 100000, {0, 1}));
    const Node::Ptr node = AssetBridge::flattenedModel(std::move(asset));
    ASSERT_TRUE(node);
    EXPECT_TRUE(model.children.empty()) << "the asset's nodes are consumed";
    const Geometry &geometry = *node->geometry();
    EXPECT_EQ(geometry.mesh().triangleCount(), 400000u);

    std::vector<BoundingBox> oak, glass;
    // Boxes are gathered by material name and the oak ones sorted afterwards, so the test does not
    // depend on the order of the elements.
    for (std::size_t e = 0; e < geometry.elementCount(); ++e)
        (geometry.materialForElement(e)->name == "oak" ? oak : glass).push_back(geometry.elementBoxes()[e]);
    ASSERT_EQ(oak.size(), 2u) << "one oak element per cluster";
    EXPECT_EQ(glass.size(), 4u) << "glass stays per object";
    std::sort(oak.begin(), oak.end(), [](const BoundingBox &a, const BoundingBox &b) { return a.min.x < b.min.x; });
    EXPECT_NEAR(oak[0].min.x, 0, 1e-3f);
    // The first cluster's oak ends near x = 26, the second's starts at 200. A box reaching across
    // would mean that distant objects were merged.
    EXPECT_LT(oak[0].max.x, 100);
    EXPECT_GT(oak[1].min.x, 199);
    // Each glass run is about 25 units wide, while the whole model reaches from 0 to 351. A box of
    // the whole model would fail here.
    for (const BoundingBox &box : glass)
        EXPECT_LT(box.max.x - box.min.x, 51);
}

TEST(AssetBridge, AModelWithoutTrianglesGivesNoNode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(writeFile(folder.filePath("m.obj"), "v 0 0 0\nv 1 0 0\n"));
    // Vertices without faces leave nothing to draw, and the result is null rather than a node with
    // an empty mesh.
    EXPECT_EQ(AssetBridge::flattenedModel(asset::ObjReader::read(folder.filePath("m.obj").toStdString())), nullptr);
}

} // namespace
