#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/support/WriteFile.h"

#include "session/ModelCache.h"

#include "platform/archive/ZipWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

QStringList itemsIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class ModelCacheTest : public ::testing::Test {
protected:
    QString cacheFolder() const { return dir.filePath(QStringLiteral("cache")); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ModelCacheTest, WhatAnUnpackCutShortLeftIsRemovedWhenTheCacheOpens)
{
    const QString kept = QStringLiteral("mount_") + QString(64, u'a');
    const QString keptArchive = QString(64, u'a') + QStringLiteral(".pelmoxmodel");
    const QString orphanArchive = QString(64, u'b') + QStringLiteral(".pelmoxmodel");
    const QString unpack = QStringLiteral(".mount_") + QString(64, u'c') + QStringLiteral(".Ab12Cd");
    ASSERT_TRUE(writeFile(QDir(cacheFolder()).filePath(kept + QStringLiteral("/model.obj")), "v 0 0 0\n"));
    ASSERT_TRUE(writeFile(QDir(cacheFolder()).filePath(keptArchive), "PK"));
    ASSERT_TRUE(writeFile(QDir(cacheFolder()).filePath(orphanArchive), "PK"));
    ASSERT_TRUE(writeFile(QDir(cacheFolder()).filePath(unpack + QStringLiteral("/textures/wood.jpg")), "jpeg"));
    ASSERT_TRUE(writeFile(QDir(cacheFolder()).filePath(QStringLiteral("images/picture.jpg")), "jpeg"));

    ModelCache cache(cacheFolder());
    EXPECT_TRUE(waitFor([&] { return !itemsIn(cacheFolder()).contains(unpack); }));
    EXPECT_EQ(itemsIn(cacheFolder()), (QStringList{keptArchive, QStringLiteral("images"), kept}));
}

TEST_F(ModelCacheTest, DestroyingTheCacheStopsItsUnpackWithinASecondLeavingNothing)
{
    // A quarter of a gibibyte of zeros beside enough other data to stay within the expansion limits.
    const QString model = dir.filePath(QStringLiteral("model"));
    ASSERT_TRUE(QDir().mkpath(model));
    QFile zeros(QDir(model).filePath(QStringLiteral("zeros.bin")));
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly) && zeros.resize(qint64(256) << 20));
    zeros.close();
    QByteArray noise(4 << 20, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(writeFile(QDir(model).filePath(QStringLiteral("noise.bin")), noise));
    const QString package = dir.filePath(QStringLiteral("package.pelmoxmodel"));
    ASSERT_EQ(archive::ZipWriter(package).writeFolder(model), std::nullopt);
    QFile packageFile(package);
    ASSERT_TRUE(packageFile.open(QIODevice::ReadOnly));
    TestService::Reply reply;
    reply.body = packageFile.readAll().toStdString();
    reply.headers.emplace("Content-Type", "application/zip");
    TestService storage;
    storage.on("GET", "/p/big.pelmoxmodel", reply);
    const QUrl url = storage.url(QStringLiteral("/p/big.pelmoxmodel"));

    auto cache = std::make_unique<ModelCache>(cacheFolder());
    bool done = false;
    ASSERT_TRUE(cache->load(url, {}, [&](const ModelCache::Result &) { done = true; }));
    const QString unpackPrefix = QStringLiteral(".mount_") + ModelCache::key(url);
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString &item : itemsIn(cacheFolder()))
                if (item.startsWith(unpackPrefix))
                    return true;
            return false;
        },
        30000))
        << "the unpack never started";

    QElapsedTimer quitting;
    quitting.start();
    cache.reset();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(1000))
        << "still unpacking after " << quitting.elapsed() << " ms";
    QThreadPool::globalInstance()->waitForDone();
    drainMainThread();
    EXPECT_FALSE(done);
    EXPECT_EQ(itemsIn(cacheFolder()), QStringList{ModelCache::key(url) + QStringLiteral(".pelmoxmodel")})
        << "only the archive, which the next cache removes";
}
