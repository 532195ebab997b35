/*
 * Writes small model packages to a temporary folder, repairs them and checks that file names and
 * the references to them still agree. A table of packages goes through one test: it records line
 * counts, runs the repair, looks at the names on disk and the lines of the OBJ and MTL, then loads
 * the result with the real OBJ reader to see that every texture is found. Running the repair a
 * second time must report nothing and leave the OBJ as it is. Two smaller tests cover a missing
 * folder and the rule by which names are normalised.
 */
#include "scene/modules/ModelFolderRepair.h"

#include "platform/asset/ObjReader.h"

#include "tests/support/WriteFile.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

namespace {

// The same bytes serve for each texture file in the table, since the test asks whether a texture
// is found and not what it shows.
const QByteArray png = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC");

// One file to write, with its path relative to the package folder as it is before the repair.
struct PackageFile {
    const char *path;
    QByteArray bytes;
};

// A package before the repair together with lines expected after it. The expected lines leave out
// their line ends, as the test accepts both kinds.
struct RepairCase {
    const char *name;
    const char *parent; // the package folder's own name, under a temporary folder
    std::vector<PackageFile> files;
    // Lines the repaired OBJ and MTL must hold, in full.
    std::vector<QByteArray> objLines;
    std::vector<QByteArray> mtlLines;
};

// A file that cannot be opened reads as empty, so a wrong path shows up as a missing line or a
// wrong count.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers a path only when exactly one file at the top of the folder has the suffix. None or
// several give an empty string, which the test asserts against, so a repair that copied a file
// instead of renaming it is caught.
QString onlyEntry(const QString &folder, const QString &suffix)
{
    const QStringList found = QDir(folder).entryList({"*." + suffix}, QDir::Files);
    return found.size() == 1 ? QDir(folder).filePath(found.first()) : QString();
}

class ModelFolderRepairTable : public ::testing::TestWithParam<RepairCase> {};

TEST_P(ModelFolderRepairTable, LeavesNamesThatResolveAndReadEveryTexture)
{
    const RepairCase &c = GetParam();
    QTemporaryDir temporary;
    const QString folder = temporary.filePath(c.parent);
    // Keyed by the path before the repair, because the files have other names when the counts are
    // compared.
    std::map<QString, qsizetype> lineCounts;
    // The folders in these paths do not exist yet, so writeFile has to make them along with the
    // file.
    for (const PackageFile &file : c.files) {
        ASSERT_TRUE(writeFile(QDir(folder).filePath(file.path), file.bytes));
        lineCounts[file.path] = file.bytes.count('\n');
    }
    QStringList status;
    ASSERT_TRUE(ModelFolderRepair::repair(folder, [&](const QString &line) { status << line; }));

    // No name in the package holds " " or "%20"; "__MACOSX" is left alone.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // The archive extras hold names with a space and with %20 on purpose; the repair must not
        // touch them, so they are exempt from the check.
        if (relative.startsWith("__MACOSX"))
            continue;
        EXPECT_FALSE(it.fileName().contains(' ') || it.fileName().contains("%20")) << qPrintable(relative);
    }
    // Only names inside the package may change, as the caller goes on using this path. The case
    // \"my packages/loft one\" has spaces in the folder's own path to prove it.
    EXPECT_TRUE(QFileInfo::exists(folder)) << "the package folder keeps its own name";

    const QString obj = onlyEntry(folder, "obj");
    const QString mtl = onlyEntry(folder, "mtl");
    ASSERT_FALSE(obj.isEmpty());
    ASSERT_FALSE(mtl.isEmpty());
    const QByteArray objText = readAll(obj), mtlText = readAll(mtl);
    for (const QByteArray &line : c.objLines)
        EXPECT_TRUE(objText.contains(line + "\n") || objText.contains(line + "\r\n")) << line.constData();
    for (const QByteArray &line : c.mtlLines)
        EXPECT_TRUE(mtlText.contains(line + "\n") || mtlText.contains(line + "\r\n")) << line.constData();
    // Line breaks stay as they were: as many lines as before.
    for (const PackageFile &file : c.files) {
        // A whole relative path can be normalised in one go, since only spaces and %20 are dropped
        // and the slashes stay: \"Tex Folder/wood a.png\" becomes \"TexFolder/wooda.png\".
        const QString relative = QString(file.path).startsWith("__MACOSX")
                                     ? QString(file.path)
                                     : ModelFolderRepair::normalisedName(QString(file.path));
        const QString path = QDir(folder).filePath(relative);
        ASSERT_TRUE(QFileInfo::exists(path)) << qPrintable(relative);
        EXPECT_EQ(readAll(path).count('\n'), lineCounts[file.path]) << file.path;
    }

    // Every texture binds and every usemtl names a material of the library.
    const asset::Asset read = asset::ObjReader::read(obj.toStdString());
    // Any warning from the reader fails the case, even if the checks below would pass.
    for (const std::string &warning : read.warnings)
        ADD_FAILURE() << warning;
    std::set<std::string> materialNames;
    for (const asset::Material &material : read.materials) {
        materialNames.insert(material.name);
        // A map that the material does not set is fine; one that is set must lead to a file.
        for (const asset::TextureMap *map : {&material.diffuseMap, &material.normalMap, &material.roughnessMap})
            EXPECT_TRUE(!map->isSet() || map->isPresent()) << map->path;
    }
    for (const asset::Node *node : read.allNodes())
        for (const asset::Submesh &submesh : node->mesh.submeshes) {
            // Asserted before the value is used as an index: a negative one means that the submesh
            // has no material.
            ASSERT_GE(submesh.material, 0);
            EXPECT_TRUE(materialNames.count(read.materials[std::size_t(submesh.material)].name));
        }

    // A second repair changes nothing.
    QStringList again;
    // Repairing must be repeatable, as a package that was already repaired can be given to it
    // again. No status line means that no change was reported.
    ASSERT_TRUE(ModelFolderRepair::repair(folder, [&](const QString &line) { again << line; }));
    EXPECT_TRUE(again.isEmpty()) << qPrintable(again.join('\n'));
    EXPECT_EQ(readAll(obj), objText);
}

// Four corners with their texture coordinates, to which each case adds its usemtl and its face. It
// ends in a line break so that the next statement starts a line of its own. The breaks are plain
// \\n, so the carriage return case holds both kinds in one file.
const QByteArray quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";

// Spaces go from file names only: the material \"oak floor_map\" keeps its space in both files,
// although its name also contains \"map\". Options such as \"-bm 0.5\" or \"-s 1 1 1\" must stay
// apart from the path that follows them, which may itself hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Packages, ModelFolderRepairTable,
    ::testing::Values(
        RepairCase{"spaces",
                   "package",
                   {{"my loft.obj", "mtllib my loft.mtl\n" + quad + "usemtl oak floor_map\nf 1/1 2/2 3/3 4/4\n"},
                    {"my loft.mtl", "newmtl oak floor_map\nKd 1 1 1\nmap_Kd Tex Folder/wood a.png\n"
                                    "map_Bump -bm 0.5 Tex Folder/wood a.png\n"},
                    {"Tex Folder/wood a.png", png}},
                   {"mtllib myloft.mtl", "usemtl oak floor_map"},
                   {"newmtl oak floor_map", "map_Kd TexFolder/wooda.png", "map_Bump -bm 0.5 TexFolder/wooda.png"}},
        RepairCase{"percent-encoded spaces and macOS extras",
                   "package",
                   {{"loft.obj", "mtllib loft.mtl\n" + quad + "usemtl oak\nf 1/1 2/2 3/3 4/4\n"},
                    {"loft.mtl", "newmtl oak\nmap_Kd textures/wood%20a.png\nmap_Pr textures/rough%20b.png\n"},
                    {"textures/wood%20a.png", png},
                    {"textures/rough%20b.png", png},
                    {"__MACOSX/._loft file.obj", "junk"},
                    {"__MACOSX/textures/._wood%20a.png", "junk"}},
                   {"mtllib loft.mtl"},
                   {"map_Kd textures/wooda.png", "map_Pr textures/roughb.png"}},
        RepairCase{
            "carriage returns",
            "package",
            {{"my loft.obj", "mtllib my loft.mtl\r\n# a comment\r\n" + quad + "usemtl oak\r\nf 1/1 2/2 3/3 4/4\r\n"},
             {"my loft.mtl", "newmtl oak\r\nmap_Kd wood a.png\r\n"},
             {"wood a.png", png}},
            {"mtllib myloft.mtl", "usemtl oak"},
            {"map_Kd wooda.png"}},
        RepairCase{"a parent folder with a space",
                   "my packages/loft one",
                   {{"loft.obj", "mtllib loft.mtl\n" + quad + "usemtl oak\nf 1/1 2/2 3/3 4/4\n"},
                    {"loft.mtl", "newmtl oak\nmap_Kd tex/wood a.png\n"},
                    {"tex/wood a.png", png}},
                   {"mtllib loft.mtl"},
                   {"map_Kd tex/wooda.png"}},
        RepairCase{"texture options before a name with spaces",
                   "package",
                   {{"loft.obj", "mtllib loft.mtl\n" + quad + "usemtl oak\nf 1/1 2/2 3/3 4/4\n"},
                    {"loft.mtl", "newmtl oak\nmap_Kd -s 1 1 1 Tex Folder/wood a.png\n"
                                 "map_Ks -clamp on -o 0.5 0.5 Tex Folder/wood a.png\nnorm -bm 2 Tex Folder/n.png\n"},
                    {"Tex Folder/wood a.png", png},
                    {"Tex Folder/n.png", png}},
                   {"mtllib loft.mtl"},
                   {"map_Kd -s 1 1 1 TexFolder/wooda.png", "map_Ks -clamp on -o 0.5 0.5 TexFolder/wooda.png",
                    "norm -bm 2 TexFolder/n.png"}}),
    [](const ::testing::TestParamInfo<RepairCase> &info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores here, so \"a parent folder with
        // a space\" becomes \"a_parent_folder_with_a_space\". The cast matters because isalnum is
        // undefined for negative char values.
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ModelFolderRepair, AFolderThatCannotBeListedIsReported)
{
    QTemporaryDir temporary;
    EXPECT_FALSE(ModelFolderRepair::repair(temporary.filePath("missing"), [](const QString &) {}));
}

TEST(ModelFolderRepair, NormalisationDropsSpacesThenEncodedSpaces)
{
    EXPECT_EQ(ModelFolderRepair::normalisedName(QStringLiteral("wood a%20b.png")), QStringLiteral("woodab.png"));
    // Shows why the order counts: dropping the space from \"a% 20b\" leaves \"a%20b\", and
    // dropping %20 then gives \"ab\". The other way round, %20 would still be in the name.
    EXPECT_EQ(ModelFolderRepair::normalisedName(QByteArray("a% 20b")), QByteArray("ab"));
}

} // namespace
