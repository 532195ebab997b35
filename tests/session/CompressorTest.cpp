#include "tests/support/QtWait.h"
#include "tests/support/WriteFile.h"

#include "session/Compressor.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

QStringList entryNames(const QString &archive)
{
    int error = 0;
    zip_t *zip = zip_open(archive.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return {QStringLiteral("<not an archive>")};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_discard(zip);
    names.sort();
    return names;
}

class CompressorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeFile(model(QStringLiteral("a.obj")), QByteArray(200000, 'v')));
        ASSERT_TRUE(writeFile(model(QStringLiteral("textures/wood.jpg")), QByteArray(100000, 'w')));
    }

    QString model(const QString &name = {}) const { return dir.filePath(QStringLiteral("model/") + name); }

    struct Outcome {
        int completions = 0;
        bool completedOnMainThread = false;
        QStringList failures;
        std::vector<double> progress;
    };

    Outcome compress(const QString &origin, const QString &destination,
                     archive::ExistingDestination existing = archive::ExistingDestination::refuse)
    {
        Outcome out;
        Compressor job(
            origin, destination, QStringLiteral("compressing model"),
            [&] {
                ++out.completions;
                out.completedOnMainThread = QThread::currentThread() == qApp->thread();
            },
            existing);
        EXPECT_EQ(job.progress(), 0.0);
        QObject::connect(&job, &PelmoxWorker::progressChanged, [&](double p) { out.progress.push_back(p); });
        QObject::connect(&job, &Compressor::failed, [&](const QString &message) { out.failures << message; });
        EXPECT_TRUE(waitFor([&] { return out.completions + out.failures.size() > 0; }));
        waitFor([] { return false; }, 100);
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(CompressorTest, PacksTheFolderContentsAtTheRoot)
{
    const QString package = dir.filePath(QStringLiteral("room.pelmoxmodel"));
    const Outcome out = compress(model(), package);

    EXPECT_EQ(out.completions, 1);
    EXPECT_TRUE(out.completedOnMainThread);
    EXPECT_TRUE(out.failures.isEmpty());
    EXPECT_EQ(entryNames(package),
              (QStringList{QStringLiteral("a.obj"), QStringLiteral("textures/"), QStringLiteral("textures/wood.jpg")}));
    ASSERT_FALSE(out.progress.empty());
    EXPECT_TRUE(std::is_sorted(out.progress.begin(), out.progress.end()));
    EXPECT_EQ(out.progress.back(), 1.0);
}

TEST_F(CompressorTest, FailuresAreReportedAndLeaveTheDestinationAlone)
{
    const QString existing = dir.filePath(QStringLiteral("taken.pelmoxmodel"));
    ASSERT_TRUE(writeFile(existing, "keep me"));
    const QString fresh = dir.filePath(QStringLiteral("fresh.pelmoxmodel"));

    const Outcome taken = compress(model(), existing);
    const Outcome missing = compress(dir.filePath(QStringLiteral("nowhere")), fresh);

    for (const Outcome &out : {taken, missing}) {
        EXPECT_EQ(out.completions, 0);
        EXPECT_EQ(out.failures.size(), 1);
        ASSERT_FALSE(out.progress.empty());
        EXPECT_EQ(out.progress.back(), PelmoxWorker::failedProgress);
    }
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left behind
}

TEST_F(CompressorTest, ReplacesAnExistingPackageWhenAsked)
{
    const QString package = dir.filePath(QStringLiteral("room.pelmoxmodel"));
    ASSERT_TRUE(writeFile(package, "an older package"));
    const Outcome out = compress(model(QStringLiteral("a.obj")), package, archive::ExistingDestination::replace);
    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(entryNames(package), QStringList{QStringLiteral("a.obj")});
}

} // namespace
