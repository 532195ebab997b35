/*
 * Exercises the on-disk image cache in temporary folders: how a URL becomes a file name, that
 * stored bytes come back, and that old files go once a byte budget is passed. The tests call
 * ImageCache::fileName to find the file of a URL and check or age it directly on disk.
 */
#include "platform/image/ImageCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using imaging::ImageCache;

namespace {

TEST(ImageCache, NamesFilesByTheSha256OfTheWholeUrl)
{
    EXPECT_EQ(ImageCache::fileName(QUrl("https://example.com/a.png?size=2")),
              "5ccfc3cd18cfb33e697389cc04a0bd60f3553c0fdb8e9a37dc942470b67762ae");
    EXPECT_NE(ImageCache::fileName(QUrl("https://example.com/a.png?size=3")),
              ImageCache::fileName(QUrl("https://example.com/a.png?size=2")));
}

TEST(ImageCache, StoresAndReadsWithinItsFolder)
{
    QTemporaryDir dir;
    const ImageCache cache(dir.filePath("images"));
    // Used as a path, this URL would climb out of the folder. Hashed, it becomes one flat name,
    // which the two listings below confirm.
    const QUrl sneaky("https://example.com/../../etc/passwd");
    EXPECT_FALSE(cache.read(sneaky));
    ASSERT_TRUE(cache.store(sneaky, "bytes"));
    EXPECT_EQ(cache.read(sneaky), QByteArray("bytes"));
    EXPECT_EQ(QDir(cache.folder()).entryList(QDir::Files), QStringList{ImageCache::fileName(sneaky)});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"images"});
}

TEST(ImageCache, DropsTheOldestFilesPastItsBudget)
{
    QTemporaryDir dir;
    const ImageCache cache(dir.path(), 250);
    const QByteArray hundred(100, 'x');
    const QUrl oldest("https://example.com/1"), older("https://example.com/2"), newest("https://example.com/3");
    ASSERT_TRUE(cache.store(oldest, hundred));
    ASSERT_TRUE(cache.store(older, hundred));
    // Stores in quick succession could share a modification time, so the ages are set by hand. The
    // third store brings the total to 300 bytes against a budget of 250; dropping the oldest file
    // leaves 200.
    const auto age = [&](const QUrl &url, int seconds) {
        QFile file(QDir(dir.path()).filePath(ImageCache::fileName(url)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime);
    };
    age(oldest, 60);
    age(older, 30);
    ASSERT_TRUE(cache.store(newest, hundred));
    EXPECT_FALSE(cache.read(oldest));
    EXPECT_TRUE(cache.read(older));
    EXPECT_TRUE(cache.read(newest));
}

TEST(ImageCache, AFolderThatCannotBeMadeStoresNothing)
{
    QTemporaryDir dir;
    // A regular file stands where the parent folder would have to be, so plain/images cannot be
    // created.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    const ImageCache cache(dir.filePath("plain/images"));
    EXPECT_FALSE(cache.store(QUrl("https://example.com/a.png"), "bytes"));
}

TEST(ImageCache, DefaultsToTheApplicationCacheFolder)
{
    EXPECT_TRUE(ImageCache::defaultFolder().endsWith("/images"));
}

} // namespace
