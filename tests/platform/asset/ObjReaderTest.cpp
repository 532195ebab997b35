/*
 * Checks what the OBJ reader makes of a model: its node tree, submeshes per material, shared
 * vertices, warnings and failures with their line. Small texts pin down single rules, a fixture on
 * disk covers them together, and generated texts of many megabytes exercise the work split into
 * chunks and parallel tasks. Geometry is mostly compared by position, as sets of triangles or
 * vertices, so these checks do not depend on the order in which vertices are stored. Problems with
 * materials or textures appear as warnings in the asset, while broken geometry throws AssetError.
 */
#include "AssetTestUtil.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/ObjReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>


using namespace asset;
using namespace asset::testing;

namespace {

// The reference points into the asset, which must outlive it. at() makes a wrong material index
// throw instead of reading past the list; a negative one would turn into a huge number in the cast
// and throw as well.
const Material &materialOf(const Asset &a, const Submesh &s)
{
    return a.materials.at(std::size_t(s.material));
}

} // namespace

TEST(ObjReader, ReadsHierarchyMaterialsAndMixedArityFaces)
{
    const Asset a = ObjReader::read(fixture("room/room.obj"));
    ASSERT_EQ(a.objects.size(), 1u);
    const Node &model = a.objects[0];
    EXPECT_EQ(model.name, "room");
    EXPECT_FALSE(model.hasGeometry());
    ASSERT_EQ(model.children.size(), 2u);
    EXPECT_EQ(model.children[0].name, "Room");
    EXPECT_EQ(model.children[1].name, "Lamp");

    const Node *floor = child(model.children[0], "Floor");
    ASSERT_TRUE(floor);
    ASSERT_EQ(floor->mesh.submeshes.size(), 1u);
    EXPECT_EQ(floor->mesh.triangleCount(), 2u); // a quad written over a continued line
    // Two separate triangles would need six vertices; four shows that the quad's halves share both
    // corners of the diagonal.
    EXPECT_EQ(floor->mesh.vertexCount(), 4u);
    EXPECT_EQ(floor->mesh.texcoords.size(), 4u);
    EXPECT_EQ(floor->mesh.normals.size(), 4u);
    const Material &oak = materialOf(a, floor->mesh.submeshes[0]);
    EXPECT_EQ(oak.name, "Oak Floor");
    EXPECT_FLOAT_EQ(oak.diffuse[1], 0.4f);
    EXPECT_EQ(oak.specular, (Color{0.1f, 0.1f, 0.1f}));
    EXPECT_FLOAT_EQ(oak.roughness, 0.7f);
    EXPECT_EQ(oak.diffuseMap.path, "textures/oak floor.tga");
    EXPECT_TRUE(oak.diffuseMap.isPresent());
    EXPECT_EQ(oak.diffuseMap.scale, (std::array<float, 3>{2, 2, 1}));
    EXPECT_EQ(oak.diffuseMap.offset, (std::array<float, 3>{0.5f, 0, 0}));
    EXPECT_TRUE(oak.normalMap.isSet());
    EXPECT_FALSE(oak.normalMap.isPresent()); // missing texture: kept as a reference, reported
    EXPECT_FLOAT_EQ(oak.normalMap.bumpMultiplier, 0.8f);
    EXPECT_TRUE(hasWarning(a, "room materials.mtl:8: texture \"textures/missing.png\" not found"));

    // Negative indices count back from the vertices defined so far; the triangle uses earlier ones.
    const Node *wall = child(model.children[0], "North Wall");
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->mesh.triangleCount(), 3u);
    const auto wallTriangles = triangles(wall->mesh);
    // A quad is split from its first corner: corners 1, 2, 3 make one triangle and 1, 3, 4 the
    // other. The third triangle counted above comes from the wall's separate triangular face.
    EXPECT_EQ(wallTriangles.count(Triangle{{{0, 0, 0}, {4, 0, 0}, {4, 2.5f, 0}}}), 1u);
    EXPECT_EQ(wallTriangles.count(Triangle{{{0, 0, 0}, {4, 2.5f, 0}, {0, 2.5f, 0}}}), 1u);
    const Material &paint = materialOf(a, wall->mesh.submeshes[0]);
    EXPECT_FLOAT_EQ(paint.opacity, 0.75f);
    EXPECT_EQ(paint.illumination, 1);
    EXPECT_FALSE(paint.opacityMap.isPresent());
    // The options of a texture are kept even when its path is refused, so clamp is set on a map
    // that is not present.
    EXPECT_TRUE(paint.opacityMap.clamp);
    EXPECT_TRUE(hasWarning(a, "\"../outside.png\" lies outside the model folder"));

    // A pentagon becomes three triangles; a backslash path resolves.
    const Node &lamp = model.children[1];
    // A face of n corners gives n - 2 triangles, here 5 - 2 = 3, and adds no vertices of its own.
    EXPECT_EQ(lamp.mesh.triangleCount(), 3u);
    EXPECT_EQ(lamp.mesh.vertexCount(), 5u);
    EXPECT_TRUE(lamp.mesh.texcoords.empty());
    EXPECT_TRUE(lamp.mesh.normals.empty());
    const Material &brass = materialOf(a, lamp.mesh.submeshes[0]);
    EXPECT_FLOAT_EQ(brass.metallic, 1.0f);
    EXPECT_FLOAT_EQ(brass.opacity, 0.5f);
    EXPECT_EQ(brass.emission, (Color{0.1f, 0.05f, 0}));
    EXPECT_TRUE(brass.normalMap.isPresent());
}

TEST(ObjReader, SharesVerticesOnlyWhereAllAttributesMatch)
{
    // The three faces have nine corners. Position 1 appears with two different texture coordinates
    // and so needs two vertices, while the repeated 1/1, 3/1 and 4/1 reuse the ones already made.
    const Asset a = ObjReader::parse("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\n"
                                     "f 1/1 2/1 3/1\nf 1/1 3/1 4/1\nf 1/2 3/1 4/1\n",
                                     "/nowhere/quad.obj");
    const Mesh &m = a.objects[0].mesh;
    EXPECT_EQ(m.vertexCount(), 5u); // 1/1 2/1 3/1 4/1 and 1/2
    EXPECT_EQ(m.triangleCount(), 3u);
}

TEST(ObjReader, GroupsAndMaterialsSplitMeshesAndSubmeshes)
{
    // The current material outlives a change of group: the first chair face uses "a", which was
    // chosen before the group began. A g without a name goes back to the model node itself, and
    // naming chair again returns to the existing child.
    const Asset a = ObjReader::parse("v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                     "usemtl a\nf 1 2 3\ng chair\nf 1 2 3\nusemtl b c\nf 1 2 3\n"
                                     "g\nusemtl a\nf 3 2 1\ng chair\nusemtl a\nf 1 3 2\n",
                                     "/nowhere/scene.obj");
    const Node &model = a.objects[0];
    ASSERT_EQ(model.mesh.submeshes.size(), 1u);
    EXPECT_EQ(model.mesh.triangleCount(), 2u); // faces outside any group, before and after "chair"
    ASSERT_EQ(model.children.size(), 1u);
    const Mesh &chair = model.children[0].mesh;
    ASSERT_EQ(chair.submeshes.size(), 2u);
    EXPECT_EQ(a.materials[std::size_t(chair.submeshes[0].material)].name, "a");
    EXPECT_EQ(chair.submeshes[0].indices.size(), 6u); // the group's second stretch joins the first
    EXPECT_EQ(a.materials[std::size_t(chair.submeshes[1].material)].name, "b c");
    // An undefined material still gets an entry under its name, so the faces keep their submesh.
    // The warning points at the usemtl statement, the eighth line of the text.
    EXPECT_TRUE(hasWarning(a, "scene.obj:8: material \"b c\" is not defined"));
}

TEST(ObjReader, VertexColoursFollowPositions)
{
    // Only two of the three vertices carry a colour. Once any vertex has one, the mesh needs a
    // colour for each, and the bare vertex gets white.
    const Asset a = ObjReader::parse("v 0 0 0\nv 1 0 0 1 0 0\nv 0 1 0 0 0.5 0\nf 1 2 3\n", "/nowhere/c.obj");
    const Mesh &m = a.objects[0].mesh;
    ASSERT_EQ(m.colors.size(), 3u);
    // Position and colour are joined in one key, so a colour attached to the wrong vertex is
    // noticed whatever order the vertices are in. A multiset also catches a vertex that occurs
    // twice.
    std::multiset<std::array<float, 6>> vertices;
    for (std::size_t v = 0; v < m.vertexCount(); ++v)
        vertices.insert(
            {m.positions[v].x, m.positions[v].y, m.positions[v].z, m.colors[v].r, m.colors[v].g, m.colors[v].b});
    EXPECT_EQ(vertices,
              (std::multiset<std::array<float, 6>>{{0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0.5f, 0}}));
}

TEST(ObjReader, MissingMaterialLibraryIsAWarning)
{
    const Asset a = ObjReader::parse("mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl x\nf 1 2 3\n",
                                     fixture("room/other.obj"));
    EXPECT_TRUE(hasWarning(a, "other.obj:1: material library \"gone.mtl\" not found"));
    // The geometry survives both the missing library and the material that nothing defines.
    EXPECT_EQ(a.objects[0].mesh.triangleCount(), 1u);
}

class ObjReaderMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(ObjReaderMalformed, FailsWithFileAndLine)
{
    const AssetError e = expectFailure(GetParam(), [](const char *text) { ObjReader::parse(text, "/models/bad.obj"); });
    EXPECT_EQ(e.file(), "/models/bad.obj");
    // The full text of the exception joins file, line and message, as in "/models/bad.obj:4:
    // position index 0 is not valid".
    EXPECT_EQ(std::string(e.what()), "/models/bad.obj:" + std::to_string(GetParam().line) + ": " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjReaderMalformed,
    ::testing::Values(
        Malformed{"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/", 5, "face needs at least 3 vertices"},
        Malformed{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 2147483648\n", 4, "position index 2147483648 out of range"},
        Malformed{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999999999\n", 4, "position index out of range"},
        Malformed{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", 4, "position index -4 out of range"},
        Malformed{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", 4, "position index 0 is not valid"},
        Malformed{"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n", 5, "texture coordinate index 2 out of range"},
        Malformed{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n", 4, "normal index 1 out of range"},
        Malformed{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", 4, "face needs at least 3 vertices"},
        Malformed{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3x\n", 4, "malformed face corner"},
        Malformed{"v 0 0\n", 1, "vertex position needs 3 coordinates"},
        Malformed{"# x\n\nv 1 x 3\n", 3, "malformed number in vertex position"},
        Malformed{"v nan 0 0\n", 1, "malformed number in vertex position"},
        Malformed{"v 1e999 0 0\n", 1, "malformed number in vertex position"},
        Malformed{"vn 0 1\n", 1, "normal needs 3 coordinates"},
        Malformed{"vt\n", 1, "texture coordinate needs a value"},
        Malformed{"v 0 0 \\\n0\nv 1 0 0\nv 0 1 0\nf 1 2 \\\n 3 \\\n 4\n", 5, "position index 4 out of range"}));

TEST(ObjReader, ClaimedCountsAllocateNothing)
{
    // Comments and statements that claim huge sizes change nothing: memory follows the text.
    const Asset a = ObjReader::parse("# 2000000000 vertices\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                                     "vp 2000000000\nl 1 2000000000\n",
                                     "/nowhere/claims.obj");
    // The l statement names a vertex that does not exist and still does not fail, because its
    // indices are not used.
    EXPECT_EQ(a.objects[0].mesh.vertexCount(), 3u);
}

TEST(ObjReader, EveryTruncationFailsCleanlyOrReadsAPrefix)
{
    const std::string text = readText(fixture("room/room.obj"));
    // The loop includes size 0 and the full length, so even empty text must give an asset with one
    // object.
    for (std::size_t size = 0; size <= text.size(); ++size) {
        try {
            const Asset a = ObjReader::parse(std::string_view(text).substr(0, size), fixture("room/room.obj"));
            ASSERT_EQ(a.objects.size(), 1u);
        } catch (const AssetError &e) {
            // A cut may end inside a number, a name or a continued line. When that makes a
            // statement invalid, the error must name a real line; 0 stands for an error that
            // concerns the text as a whole.
            EXPECT_GT(e.line(), 0u) << "at size " << size;
        }
    }
}

namespace {

// A grid of quads over many groups and materials, with negative indices and continued lines, large
// enough to be cut into many chunks.
std::string largeGrid(int groups, int quadsPerGroup, std::size_t *badLine)
{
    std::string s;
    std::size_t line = 0;
    auto add = [&](const std::string &l) {
        s += l;
        s += '\n';
        // Keeps line at the number of the last physical line written. A piece with line breaks
        // inside counts each of them plus its own end, so a continued face adds 2 and the four
        // vertices add 4.
        line += 1 + std::count(l.begin(), l.end(), '\n');
    };
    add("mtllib none.mtl");
    for (int g = 0; g < groups; ++g) {
        // 7 and 5 share no factor, so 35 groups in a row run through every pairing of part and
        // material. After that the pairs repeat, and each part is picked up again in many places
        // far apart in the text.
        add("g part" + std::to_string(g % 7));
        add("usemtl m" + std::to_string(g % 5));
        for (int q = 0; q < quadsPerGroup; ++q) {
            const std::string x = std::to_string(g * quadsPerGroup + q);
            // Quad number x covers x to x + 0.5, so no two quads touch and a triangle's position
            // tells which quad it came from.
            add("v " + x + " 0 0\nv " + x + " 1 0\nv " + x + ".5 1 0\nv " + x + ".5 0 0");
            // The negative indices mean the four vertices just written, and resolve correctly only
            // if the count of all earlier vertices is known, even across chunks. Every even quad
            // is continued on a second line, so that statements and lines do not match one to one.
            add(q % 2 ? "f -4 -3 -2 -1" : "f -4 -3 \\\n -2 -1");
        }
    }
    if (badLine) {
        // The broken face is written last, so its line number is right only when the lines of
        // everything before it are added up.
        add("f 1 2");
        *badLine = line;
    }
    return s;
}

} // namespace

TEST(ObjReader, LargeFilesParseInParallelLikeSmallOnes)
{
    const int groups = 300, quads = 400;
    const std::string text = largeGrid(groups, quads, nullptr);
    // Guards the test itself: with a smaller grid the text might no longer be split, and the
    // checks below would say nothing about chunks.
    ASSERT_GT(text.size(), 4u << 20); // several chunks
    const Asset a = ObjReader::parse(text, "/nowhere/grid.obj");
    const Node &model = a.objects[0];
    ASSERT_EQ(model.children.size(), 7u);
    std::size_t total = 0;
    for (const Node &part : model.children) {
        EXPECT_EQ(part.mesh.submeshes.size(), 5u);
        total += part.mesh.triangleCount();
        // Each quad has four vertices and two triangles, hence the factor of 2.
        EXPECT_EQ(part.mesh.vertexCount(), part.mesh.triangleCount() * 2); // quads share their diagonal
    }
    EXPECT_EQ(total, std::size_t(groups) * quads * 2);
    // Every quad lies at its own x: one triangle starts at (x, 0, 0) for each quad.
    const auto tris = triangles(model.children[3].mesh);
    // Child 3 is "part3", first filled by group 3, whose first quad has x = 3 * 400 = 1200. Its
    // first triangle therefore runs through (1200, 0, 0), (1200, 1, 0) and (1200.5, 1, 0).
    EXPECT_EQ(tris.count(Triangle{{{3 * quads, 0, 0}, {3 * quads, 1, 0}, {3 * quads + 0.5f, 1, 0}}}), 1u);

    std::size_t badLine = 0;
    const std::string bad = largeGrid(groups, quads, &badLine);
    try {
        ObjReader::parse(bad, "/nowhere/grid.obj");
        FAIL();
    } catch (const AssetError &e) {
        EXPECT_EQ(e.line(), badLine);
    }
}

TEST(ObjReader, LargeFilesReadFromDiskGiveWhatTheirTextParsesTo)
{
    // More chunks than tasks run at once, so that buffers pass from chunk to chunk; the byte-order mark
    // puts every chunk off its place in the file's text.
    const int groups = 1000, quads = 400;
    QTemporaryDir dir;
    const auto write = [&dir](const char *name, const std::string &text) {
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned to be read.
        std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << text;
        return path;
    };
    const std::string text = largeGrid(groups, quads, nullptr);
    ASSERT_GT(text.size(), 12u << 20);
    const Asset read = ObjReader::read(write("grid.obj", text));
    const Asset parsed = ObjReader::parse(text, "/nowhere/grid.obj");
    const std::vector<Node> &parts = parsed.objects.at(0).children;
    // Checked before the loop, which indexes both lists with the same i.
    ASSERT_EQ(read.objects.at(0).children.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(triangles(read.objects[0].children[i].mesh), triangles(parts[i].mesh)) << parts[i].name;

    std::size_t badLine = 0;
    const std::filesystem::path bad = write("bad.obj", largeGrid(groups, quads, &badLine));
    try {
        ObjReader::read(bad);
        FAIL();
    } catch (const AssetError &e) {
        // The byte-order mark at the start of the file adds no line, so the number counted by
        // largeGrid still holds.
        EXPECT_EQ(e.line(), badLine);
    }
}

TEST(ObjReader, OneFaceOfManyCornersIsAFanAcrossParallelTasks)
{
    // Corner i sits at x = i; the positions fall into several ranges deduplicated in parallel, and the
    // fan's first corner lies in another range than most of its triangles' other corners.
    const int n = 600'000;
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "v " + std::to_string(i) + " 0 0\nvt 0 " + std::to_string(i % 2) + "\n";
    text += "f";
    // Corners go from the last position to the first. Position i always comes with texture
    // coordinate 1 + i % 2, so no position needs a second vertex and the count stays at n.
    for (int i = n; i >= 1; --i)
        text += " " + std::to_string(i) + "/" + std::to_string(1 + i % 2);
    text += "\n";
    const Asset a = ObjReader::parse(text, "/nowhere/fan.obj");
    const Mesh &m = a.objects.at(0).mesh;
    ASSERT_EQ(m.triangleCount(), std::size_t(n - 2));
    EXPECT_EQ(m.vertexCount(), std::size_t(n));
    const std::vector<std::uint32_t> &indices = m.submeshes.at(0).indices;
    for (std::size_t t = 0; t < indices.size() / 3; ++t) {
        // Triangle t joins fan corners 0, t + 1 and t + 2. The first is position n, at x = n - 1 =
        // 599999; for t = 0 the others are at 599998 and 599997, and for the last triangle at 1
        // and 0. This fixes the order of the triangles as well as their corners.
        const float expected[3] = {float(n - 1), float(n - 2 - t), float(n - 3 - t)};
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(m.positions[indices[3 * t + k]].x, expected[k]) << "triangle " << t << " corner " << k;
    }
}
