/*
 * Tests extraction from zip archives that are crafted, patched or made by the zip tool. The
 * archive lies in a temporary root, while the destination lies one level deeper in "cache", so
 * listing that folder shows the result and anything left beside it. Most tests expect a refusal of
 * a given kind through expectRefused, which also demands that "cache" stays empty. The others
 * compare the extracted tree, the progress reports and the behaviour on cancelling. Tests that
 * need the zip tool are skipped when it is not installed.
 */
#include "ArchiveFixtures.h"
#include "tests/support/SmallDisk.h"

#include "platform/archive/ZipExtractor.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace archive;
using namespace archive_fixtures;
using Kind = ArchiveError::Kind;

namespace {

class ZipExtractorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Only the parent folder is made: the extractor refuses a destination that already exists.
        QDir().mkpath(output());
    }

    QString archivePath() const { return root.filePath("in.zip"); }
    QString output() const { return root.filePath("cache"); }
    QString destination() const { return root.filePath("cache/mount_model"); }

    // Extracts the archive expecting a refusal of `kind`; nothing may be left in the destination's folder.
    void expectRefused(Kind kind, ZipExtractor extractor = ZipExtractor())
    {
        const auto error = extractor.extract(archivePath(), destination());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, kind) << error->message.toStdString();
        EXPECT_FALSE(error->message.isEmpty());
        // The listing includes hidden names, so a forgotten temporary folder would fail the test
        // as well.
        EXPECT_TRUE(entriesIn(output()).isEmpty()) << entriesIn(output()).join(", ").toStdString();
    }

    // Rewrites the archive with `change` applied to its bytes.
    void patchArchive(const std::function<void(QByteArray &)> &change)
    {
        QFile file(archivePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // Closed before writeFile opens the same path for writing.
        file.close();
        change(bytes);
        writeFile(archivePath(), bytes);
    }

    QTemporaryDir root;
};

TEST_F(ZipExtractorTest, RefusesUnsafeEntriesLeavingNothing)
{
    struct Case {
        const char *what;
        CraftedEntry entry;
    };
    // Each entry follows an ordinary "a.obj" in its archive. The last case clashes with it: the
    // name would have to be a file and a folder at once.
    const Case cases[] = {
        {"absolute path", {"/tmp/evil.txt", "x"}},
        {"parent step", {"../evil.txt", "x"}},
        {"nested parent steps", {"textures/../../evil.txt", "x"}},
        {"backslash parent step", {"..\\evil.txt", "x"}},
        {"drive letter", {"C:/evil.txt", "x"}},
        {"symlink", {"textures/link", "/etc/passwd", S_IFLNK | 0777}},
        {"fifo", {"pipe", "", S_IFIFO | 0644}},
        {"file and folder at once", {"a.obj/inner.txt", "x"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        craftZip(archivePath(), {{"a.obj", "v 0 0 0\n"}, c.entry});
        expectRefused(Kind::unsafeEntry);
    }
    // Looks in the root above "cache", which expectRefused does not list.
    EXPECT_FALSE(QFile::exists(root.filePath("evil.txt")));
}

TEST_F(ZipExtractorTest, RefusesASymlinkMadeByZip)
{
    const QString zip = QStandardPaths::findExecutable("zip");
    if (zip.isEmpty())
        GTEST_SKIP() << "zip is not installed";
    const QString source = root.filePath("source");
    writeFile(source + "/a.obj", "v 0 0 0\n");
    ASSERT_TRUE(QFile::link("/etc/passwd", source + "/passwd"));
    // The y option stores the link itself instead of the file it points to. Running inside the
    // source folder keeps the entry names relative.
    ASSERT_EQ(runTool(zip, {"-qry", archivePath(), "."}, nullptr, source), 0);
    expectRefused(Kind::unsafeEntry);
}

TEST_F(ZipExtractorTest, RefusesAStoredEntryWithABadCrc)
{
    const QByteArray payload = "payload-that-gets-corrupted-" + randomBytes(1000, 4);
    // Stored without compression, so the payload appears unchanged in the archive and can be found
    // by searching for it.
    craftZip(archivePath(), {{"a.obj", "v 0 0 0\n"}, {"texture.bin", payload}}, true);
    patchArchive([&](QByteArray &bytes) {
        const qsizetype at = bytes.indexOf(payload);
        ASSERT_GE(at, 0);
        // Offset 500 lies within the 1028-byte payload, and XOR with a nonzero value always
        // changes the byte, so the checksum no longer matches.
        bytes[at + 500] = char(bytes[at + 500] ^ 0x55);
    });
    expectRefused(Kind::corruptEntry);
}

TEST_F(ZipExtractorTest, CapsEntryCountAndDeclaredSize)
{
    std::vector<CraftedEntry> entries;
    // Eleven entries, one more than the limit of 10.
    for (int i = 0; i < 11; ++i)
        entries.push_back({QByteArray("file") + QByteArray::number(i), "x"});
    craftZip(archivePath(), entries);
    expectRefused(Kind::tooManyEntries, ZipExtractor({.maxEntries = 10}));

    // A small archive that unpacks to far more than allowed.
    craftZip(archivePath(), {{"a.obj", "v 0 0 0\n"}, {"bomb.bin", QByteArray(8 * 1024 * 1024, '\0')}});
    ASSERT_LT(QFileInfo(archivePath()).size(), 64 * 1024);
    // The 8 MiB entry alone exceeds the 1 MiB cap, although the archive itself is under 64 KiB.
    expectRefused(Kind::tooLarge, ZipExtractor({.maxTotalBytes = 1024 * 1024}));
}

TEST_F(ZipExtractorTest, RefusesAnArchiveThatExpandsFarBeyondItsSize)
{
    // Beyond the allowance, at most the ratio times the archive's size.
    craftZip(archivePath(), {{"a.obj", "v 0 0 0\n"}, {"zeros.bin", QByteArray(8 * 1024 * 1024, '\0')}});
    // Zeros deflate about a thousandfold, so the archive is some 8 KiB; a hundred times that is
    // under 1 MiB, far short of the 8 MiB inside. The same archive passes below with a ratio of
    // 100'000.
    expectRefused(Kind::tooLarge, ZipExtractor({.maxExpansionRatio = 100, .expansionAllowance = 1024 * 1024}));
    ASSERT_FALSE(ZipExtractor({.maxExpansionRatio = 100'000, .expansionAllowance = 1024 * 1024})
                     .extract(archivePath(), destination()));
    // The successful extraction left its folder behind, which would make the next one fail with
    // destinationExists.
    ASSERT_TRUE(QDir(destination()).removeRecursively());

    // By default: a package a hundred kilobytes large that unpacks to 128 MiB of zeros.
    craftZip(archivePath(), {{"a.obj", "v 0 0 0\n"}, {"zeros.bin", QByteArray(128 * 1024 * 1024, '\0')}});
    ASSERT_LT(QFileInfo(archivePath()).size(), 1024 * 1024);
    expectRefused(Kind::tooLarge);
}

TEST_F(ZipExtractorTest, RefusesAnArchiveLargerThanTheFreeSpaceBeforeWriting)
{
    // Random data, stored, takes 3 MiB both packed and unpacked, three times the size of the disk
    // below.
    craftZip(archivePath(), {{"texture.jpg", randomBytes(3 * 1024 * 1024, 4)}}, true);
    // The callback reports through its return value: 1 for a wrong outcome, 2 for leftovers, 0 for
    // success. A result of -1 means that no disk could be mounted, which skips the test.
    const int result = onSmallDisk(output(), 1024 * 1024, [&] {
        const auto error = ZipExtractor().extract(archivePath(), destination());
        if (!error || error->kind != Kind::diskFull) {
            std::fprintf(stderr, "%s\n", error ? qPrintable(error->message) : "extracted");
            return 1;
        }
        return entriesIn(output()).isEmpty() ? 0 : 2;
    });
    if (result == -1)
        GTEST_SKIP() << "this system lets no process mount a disk of its own";
    EXPECT_EQ(result, 0);
}

TEST_F(ZipExtractorTest, CountsTheBytesActuallyWrittenNotTheDeclaredSizes)
{
    craftZip(archivePath(), {{"bomb.bin", QByteArray(8 * 1024 * 1024, '\0')}});
    // Declare 1000 bytes in the local and the central header; the data still inflates to 8 MiB.
    patchArchive([](QByteArray &bytes) {
        const auto setSize = [&](qsizetype at) {
            const quint32 size = 1000;
            // Zip fields are little-endian: 1000 is 0x3E8, written as E8 03 00 00.
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char((size >> (8 * i)) & 0xff);
        };
        // The single entry's local header starts at byte 0 and holds the uncompressed size at
        // offset 22. The central header holds it at offset 24 from its signature, hence the search
        // below.
        setSize(22);
        const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        ASSERT_GT(central, 0);
        setSize(central + 24);
    });
    // The declared 1000 bytes fit the cap, so the lie must come to light while inflating, and it
    // is reported as corruptEntry rather than tooLarge.
    expectRefused(Kind::corruptEntry, ZipExtractor({.maxTotalBytes = 1024 * 1024}));
}

TEST_F(ZipExtractorTest, RefusesWhatItCannotRead)
{
    // No archive has been written yet, so this must come before the next line creates one.
    expectRefused(Kind::readFailed);
    writeFile(archivePath(), "<html>Not found</html>");
    expectRefused(Kind::notAnArchive);
}

TEST_F(ZipExtractorTest, RefusesAnEncryptedEntry)
{
    const QString zip = QStandardPaths::findExecutable("zip");
    if (zip.isEmpty())
        GTEST_SKIP() << "zip is not installed";
    writeFile(root.filePath("secret.obj"), "v 0 0 0\n");
    ASSERT_EQ(runTool(zip, {"-qP", "password", archivePath(), "secret.obj"}, nullptr, root.path()), 0);
    expectRefused(Kind::unsupportedEntry);
}

TEST_F(ZipExtractorTest, RefusesAnExistingDestinationWithoutTouchingIt)
{
    craftZip(archivePath(), {{"a.obj", "v 0 0 0\n"}});
    writeFile(destination() + "/old.obj", "old");
    // Calls the extractor directly, since expectRefused demands an empty "cache" and here the old
    // folder has to survive.
    const auto error = ZipExtractor().extract(archivePath(), destination());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::destinationExists);
    EXPECT_EQ(readTree(destination()), (Tree{{"old.obj", QByteArray("old")}}));
    // Nothing but the old folder may be there, so no temporary one was left beside it.
    EXPECT_EQ(entriesIn(output()), QStringList{"mount_model"});
}

TEST_F(ZipExtractorTest, ExtractsWhatZipWrote)
{
    const QString zip = QStandardPaths::findExecutable("zip");
    if (zip.isEmpty())
        GTEST_SKIP() << "zip is not installed";
    const QString source = root.filePath("source");
    writeFile(source + "/a.obj", QByteArray("v 1 2 3\n").repeated(1000));
    writeFile(source + "/textures/wood.jpg", randomBytes(200000, 5));
    // An empty folder has its own entry in the archive, and readTree records it, so losing it
    // would make the trees differ.
    QDir().mkpath(source + "/empty");
    ASSERT_EQ(runTool(zip, {"-qr", archivePath(), "."}, nullptr, source), 0);

    ASSERT_EQ(ZipExtractor().extract(archivePath(), destination()), std::nullopt);
    EXPECT_EQ(readTree(destination()), readTree(source));
}

TEST_F(ZipExtractorTest, ReportsMonotoneProgressAndCancelsLeavingNothing)
{
    craftZip(archivePath(), {{"a.bin", randomBytes(6 * 1024 * 1024, 6)}, {"b.bin", randomBytes(3 * 1024 * 1024, 7)}});

    std::vector<double> fractions;
    // The braces hold the progress callback and a stop token; the empty token never asks for a
    // stop.
    ASSERT_EQ(ZipExtractor().extract(archivePath(), destination(), {[&](double f) { fractions.push_back(f); }, {}}),
              std::nullopt);
    ASSERT_GT(fractions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_GE(fractions.front(), 0.0);
    // The last report must be exactly 1.0, not merely close to it.
    EXPECT_EQ(fractions.back(), 1.0);

    ASSERT_TRUE(QDir(destination()).removeRecursively());
    std::stop_source stop;
    // The first progress report asks for the stop, so the extraction is already under way when it
    // is cancelled.
    const auto error = ZipExtractor().extract(archivePath(), destination(),
                                              {[&](double) { stop.request_stop(); }, stop.get_token()});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::cancelled);
    EXPECT_TRUE(entriesIn(output()).isEmpty());
}

} // namespace
