/*
 * Packs folders and in-memory entries into archives, then checks the result from outside by
 * unpacking it with ZipExtractor and, where it is installed, the unzip tool. Each test works in a
 * fresh temporary root, with a model folder as the source and an out folder as the destination.
 * Trees read from disk before and after are compared whole, so a lost, renamed or extra item shows
 * up. The failure tests look at the out folder instead: it must hold just what it held before the
 * call, with no partial archive beside it.
 */
#include "ArchiveFixtures.h"
#include "tests/support/SmallDisk.h"

#include "platform/archive/ZipExtractor.h"
#include "platform/archive/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace archive;
using namespace archive_fixtures;
using Kind = ArchiveError::Kind;

namespace {

class ZipWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with an unusable root.
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(model());
        QDir().mkpath(output());
    }

    QString model() const { return root.filePath("model"); }
    QString output() const { return root.filePath("out"); }
    QString archivePath() const { return root.filePath("out/model.pelmoxmodel"); }

    // A model folder with nested and empty folders, text, binary, empty and multi-block files.
    void makeModel()
    {
        // Over one compression block, so that back references cross block boundaries.
        writeFile(model() + "/a.obj", QByteArray("v 0 0 0\nv 1 0 0\nf 1 2 3\n").repeated(100000));
        writeFile(model() + "/a.mtl", "newmtl wood\nmap_Kd textures/wood.jpg\n");
        // The extra 17 bytes keep the file from ending on a block boundary.
        writeFile(model() + "/textures/wood.jpg", randomBytes(3 * 1024 * 1024 + 17, 1));
        writeFile(model() + "/textures/deep/normal.png", randomBytes(4096, 2));
        writeFile(model() + "/empty.txt", QByteArray());
        // QDir leaves hidden entries out of its listings unless asked for them, so a plain folder
        // walk would lose this file.
        writeFile(model() + "/.hidden", "x");
        // No file implies these folders, so they survive only if the archive holds folder entries
        // of its own.
        QDir().mkpath(model() + "/empty/inner");
    }

    QTemporaryDir root;
};

TEST_F(ZipWriterTest, RoundTripKeepsEveryFileAndFolderAtTheRoot)
{
    makeModel();
    std::vector<double> fractions;
    ASSERT_EQ(ZipWriter(archivePath()).writeFolder(model(), {[&](double f) { fractions.push_back(f); }, {}}),
              std::nullopt);

    // Unpacked beside model and out, not inside them, so that neither of the folders checked below
    // changes.
    const QString extracted = root.filePath("extracted");
    ASSERT_EQ(ZipExtractor().extract(archivePath(), extracted), std::nullopt);
    EXPECT_EQ(readTree(extracted), readTree(model()));

    ASSERT_FALSE(fractions.empty());
    // The last report must be exactly 1, not merely near it. Equal reports in a row still count as
    // sorted, and more than three of them show that progress arrives during the work, not just at
    // its two ends.
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_GE(fractions.front(), 0.0);
    EXPECT_GT(fractions.size(), 3u);
    // Only the archive is left in the destination folder.
    EXPECT_EQ(entriesIn(output()), QStringList{"model.pelmoxmodel"});
}

TEST_F(ZipWriterTest, UnzipAcceptsTheArchiveAndListsTheFolderContentsAtTheRoot)
{
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    makeModel();
    ASSERT_EQ(ZipWriter(archivePath()).writeFolder(model()), std::nullopt);

    // With -t, unzip unpacks without writing files and checks each entry's CRC. Its exit code is
    // also nonzero for mere warnings, so 0 is a strict demand.
    EXPECT_EQ(runTool(unzip, {"-tq", archivePath()}), 0);
    QByteArray listing;
    ASSERT_EQ(runTool(unzip, {"-Z1", archivePath()}, &listing), 0);
    const QStringList names = QString::fromUtf8(listing).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(names.contains("a.obj"));
    EXPECT_TRUE(names.contains("textures/wood.jpg"));
    // The trailing slash marks a folder entry in a zip listing.
    EXPECT_TRUE(names.contains("empty/inner/"));
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith("model/")) << name.toStdString();

    // What unzip extracts matches what went in.
    const QString unpacked = root.filePath("unzipped");
    ASSERT_EQ(runTool(unzip, {"-q", archivePath(), "-d", unpacked}), 0);
    EXPECT_EQ(readTree(unpacked), readTree(model()));
}

TEST_F(ZipWriterTest, ExistingDestinationIsRefusedUntouchedOrReplacedWhenAsked)
{
    makeModel();
    writeFile(archivePath(), "previous package");

    // Without the second constructor argument an existing destination is refused.
    const auto refused = ZipWriter(archivePath()).writeFolder(model());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, Kind::destinationExists);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(readTree(output()), (Tree{{"model.pelmoxmodel", QByteArray("previous package")}}));

    ASSERT_EQ(ZipWriter(archivePath(), ExistingDestination::replace).writeFolder(model()), std::nullopt);
    const QString extracted = root.filePath("extracted");
    ASSERT_EQ(ZipExtractor().extract(archivePath(), extracted), std::nullopt);
    EXPECT_EQ(readTree(extracted), readTree(model()));
    EXPECT_EQ(entriesIn(output()), QStringList{"model.pelmoxmodel"});
}

TEST_F(ZipWriterTest, FailuresLeaveAnExistingDestinationAsItWas)
{
    writeFile(archivePath(), "previous package");
    writeFile(model() + "/a.obj", "v 0 0 0\n");
    // On Unix this makes a symbolic link. Its target is a regular file inside the same folder, so
    // it is being a link that gets it refused, not where it leads.
    ASSERT_TRUE(QFile::link(model() + "/a.obj", model() + "/link.obj"));

    struct Case {
        QString folder;
        Kind kind;
    };
    const Case cases[] = {
        {root.filePath("missing"), Kind::missingSource}, {model(), Kind::unsupportedItem}, // links are never archived
    };
    // Replacing is allowed here, yet the old package must outlive each failed write. An
    // implementation that removed it before the new archive was complete would fail this check.
    for (const Case &c : cases) {
        const auto error = ZipWriter(archivePath(), ExistingDestination::replace).writeFolder(c.folder);
        ASSERT_TRUE(error) << c.folder.toStdString();
        EXPECT_EQ(error->kind, c.kind) << error->message.toStdString();
        EXPECT_FALSE(error->message.isEmpty());
        EXPECT_EQ(readTree(output()), (Tree{{"model.pelmoxmodel", QByteArray("previous package")}}));
    }
}

TEST_F(ZipWriterTest, CancellingLeavesNothingBehind)
{
    writeFile(model() + "/big.bin", randomBytes(8 * 1024 * 1024, 3));
    std::stop_source stop;
    // The stop is requested from inside the write, at its first progress report, so the call has
    // to notice it midway. Later reports may request it again without effect.
    const auto error =
        ZipWriter(archivePath()).writeFolder(model(), {[&](double) { stop.request_stop(); }, stop.get_token()});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::cancelled);
    EXPECT_TRUE(entriesIn(output()).isEmpty());
}

TEST_F(ZipWriterTest, EntriesGoInUnderTheirGivenNames)
{
    writeFile(model() + "/a.obj", "v 0 0 0\n");
    writeFile(model() + "/units.pmeta", R"({"units":"meters"})");
    // The last entry names a folder that has files in it, but the tree expected below shows
    // scene/extra empty: a folder entry stands for the folder alone, not its contents.
    const std::vector<ZipWriter::Entry> entries = {
        {model() + "/a.obj", "scene/a.obj"},
        {model() + "/units.pmeta", "units.pmeta"},
        {model(), "scene/extra"},
    };
    ASSERT_EQ(ZipWriter(archivePath()).writeEntries(entries), std::nullopt);
    const QString extracted = root.filePath("extracted");
    ASSERT_EQ(ZipExtractor().extract(archivePath(), extracted), std::nullopt);
    // A folder has std::nullopt in place of content. No entry was given for scene itself; it comes
    // from the paths below it.
    EXPECT_EQ(readTree(extracted), (Tree{{"scene", std::nullopt},
                                         {"scene/a.obj", QByteArray("v 0 0 0\n")},
                                         {"scene/extra", std::nullopt},
                                         {"units.pmeta", QByteArray(R"({"units":"meters"})")}}));

    // The names climb out of the root, start at the file system's root, and repeat the first
    // entry. That first entry is valid each time, so the refusal is due to the second.
    for (const QString &bad : {QString("../a.obj"), QString("/a.obj"), QString("scene/a.obj")}) {
        const auto error = ZipWriter(root.filePath("out/bad.zip"))
                               .writeEntries({{model() + "/a.obj", "scene/a.obj"}, {model() + "/a.obj", bad}});
        ASSERT_TRUE(error) << bad.toStdString();
        EXPECT_EQ(error->kind, Kind::unsupportedItem);
    }
    EXPECT_EQ(entriesIn(output()), QStringList{"model.pelmoxmodel"});
}

TEST_F(ZipWriterTest, AnEmptyFolderGivesAnEmptyArchive)
{
    // SetUp has made the model folder and this test puts nothing in it.
    ASSERT_EQ(ZipWriter(archivePath()).writeFolder(model()), std::nullopt);
    const QString extracted = root.filePath("extracted");
    ASSERT_EQ(ZipExtractor().extract(archivePath(), extracted), std::nullopt);
    EXPECT_TRUE(readTree(extracted).empty());
}

} // namespace

TEST_F(ZipWriterTest, StoredEntriesAreAlignedAndReadBackByUnzipAndTheExtractor)
{
    // The first three sizes are 10, 1000 and 61 bytes, none a multiple of 64, so the data after
    // each would start off the boundary without padding.
    const std::vector<ZipWriter::StoredEntry> entries{{"scene.usda", "#usda 1.0\n"},
                                                      {"textures/a.png", randomBytes(1000, 3)},
                                                      {"textures/b.png", randomBytes(61, 4)},
                                                      {"empty", QByteArray()}};
    ASSERT_EQ(ZipWriter(archivePath()).writeStored(entries, 64), std::nullopt);

    QFile file(archivePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const auto &entry : entries) {
        // A search for empty data matches at offset 0 and would prove nothing.
        if (entry.data.isEmpty())
            continue;
        const qsizetype offset = bytes.indexOf(entry.data);
        ASSERT_GE(offset, 0) << entry.name.toStdString(); // stored verbatim
        EXPECT_EQ(offset % 64, 0) << entry.name.toStdString();
    }

    const QString extracted = root.filePath("extracted");
    ASSERT_EQ(ZipExtractor().extract(archivePath(), extracted), std::nullopt);
    const Tree tree = readTree(extracted);
    for (const auto &entry : entries)
        EXPECT_EQ(tree.at(entry.name), entry.data) << entry.name.toStdString();

    // A missing unzip does not skip the test here, since the checks above have already run without
    // it.
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (!unzip.isEmpty()) {
        EXPECT_EQ(runTool(unzip, {"-tq", archivePath()}), 0);
    }
}

TEST_F(ZipWriterTest, StoredEntriesRefuseUnsafeNamesAndATakenDestination)
{
    // The last name looks harmless at its start, but a/.. cancels out and leaves ../b, which
    // climbs out of the root.
    for (const char *name : {"../escape", "/absolute", "", "a/../../b"}) {
        const auto error = ZipWriter(archivePath()).writeStored({{name, "x"}}, 64);
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->kind, Kind::unsupportedItem) << name;
    }
    // Both names mean the same file once ./ is dropped, so comparing them as plain strings would
    // miss the clash.
    const auto twice = ZipWriter(archivePath()).writeStored({{"a", "x"}, {"./a", "y"}}, 64);
    ASSERT_TRUE(twice);
    EXPECT_TRUE(entriesIn(output()).isEmpty());

    writeFile(archivePath(), "previous");
    const auto taken = ZipWriter(archivePath()).writeStored({{"a", "x"}}, 64);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->kind, Kind::destinationExists);
    EXPECT_EQ(readTree(output()), (Tree{{"model.pelmoxmodel", QByteArray("previous")}}));
}

TEST_F(ZipWriterTest, AFullDiskIsNamedAndLeavesNothing)
{
    // The single entry is 1 MiB, twice the size of the disk, and stored data is not compressed, so
    // the write has to run out of room.
    const int result = onSmallDisk(output(), 512 * 1024, [&] {
        const auto error = ZipWriter(archivePath()).writeStored({{"texture.jpg", randomBytes(1024 * 1024, 3)}}, 64);
        // The outcome is handed back as a number: 0 when all is as expected, 1 for a missing or
        // different error, 2 when something stays in the folder. -1 is left to mean that no disk
        // could be mounted.
        if (!error || error->kind != Kind::writeFailed
            || !error->message.endsWith(QLatin1String(": the disk is full"))) {
            std::fprintf(stderr, "%s\n", error ? qPrintable(error->message) : "written");
            return 1;
        }
        return entriesIn(output()).isEmpty() ? 0 : 2;
    });
    if (result == -1)
        GTEST_SKIP() << "this system lets no process mount a disk of its own";
    EXPECT_EQ(result, 0);
}

TEST_F(ZipWriterTest, WritesAndUnpacksUnderTheLongestNames)
{
    makeModel();
    // A file name of 255 bytes, of two-byte characters and one of one byte.
    const QString name = QString(127, QChar(0xe9)) + u'x';
    // 127 characters of two bytes plus one make 255, the longest file name common Linux file
    // systems take. A temporary name made by adding a suffix to this one would be refused.
    ASSERT_EQ(name.toUtf8().size(), 255);
    const QString archive = QDir(output()).filePath(name);
    ASSERT_EQ(ZipWriter(archive).writeFolder(model()), std::nullopt);
    // Just as long but ending in another letter, so the folder can stand beside the archive.
    const QString unpacked = QDir(output()).filePath(QString(127, QChar(0xe9)) + u'y');
    ASSERT_EQ(ZipExtractor().extract(archive, unpacked), std::nullopt);
    EXPECT_EQ(readTree(unpacked), readTree(model()));
    // The archive and the unpacked folder; a leftover temporary item would make it three.
    EXPECT_EQ(entriesIn(output()).size(), 2);
}
