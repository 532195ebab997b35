#include "tests/support/QtWait.h"
#include "tests/support/WriteFile.h"

#include "session/Compressor.h"
#include "session/ModelData.h"

#include "foundation/coding/JsonCoding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <system_error>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file entry of an archive with its bytes.
std::map<std::string, std::string> archiveFiles(const QString &archive)
{
    std::map<std::string, std::string> files;
    int error = 0;
    zip_t *zip = zip_open(archive.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return files;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        std::string name = stat.name;
        if (name.ends_with('/'))
            continue;
        std::string data(stat.size, '\0');
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        files[name] = data;
    }
    zip_discard(zip);
    return files;
}

class ModelDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.modelFolder = dir.filePath(QStringLiteral("work/model"));
        ASSERT_TRUE(writeFile(*data.modelFolder + QStringLiteral("/room.obj"), "v 0 0 0\n"));
        ASSERT_TRUE(writeFile(*data.modelFolder + QStringLiteral("/room.mtl"), "newmtl a\n"));
        ASSERT_TRUE(writeFile(*data.modelFolder + QStringLiteral("/textures/wood.jpg"), "jpeg"));
    }

    // Packages and waits for the completion; returns the package path it received.
    std::optional<QString> package(const std::vector<TourItem> &tour = {})
    {
        std::optional<QString> received;
        const auto job = data.packageModel(dir.path(), QStringLiteral("Loft-1"), tour,
                                           [&](const QString &url) { received = url; });
        EXPECT_EQ(job->taskName(), QStringLiteral("compressing model"));
        waitFor([&] { return received.has_value() || job->progress() == PelmoxWorker::failedProgress; });
        return received;
    }

    QTemporaryDir dir;
    ModelData data;
};

TEST_F(ModelDataTest, PackageHoldsTheFolderWithMetaAndTourAtTheRoot)
{
    const auto url = package();
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, dir.filePath(QStringLiteral("Loft-1.pelmoxmodel")));

    const auto files = archiveFiles(*url);
    std::vector<std::string> names;
    for (const auto &[name, bytes] : files)
        names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"room.mtl", "room.obj", "textures/wood.jpg", "tour.ptour", "units.pmeta"}));
    EXPECT_EQ(files.at("tour.ptour"), "[]");
    EXPECT_EQ(files.at("units.pmeta"), R"({"units":"meters","originOffset":{"x":0.0,"y":0.0,"z":0.0}})");
    EXPECT_EQ(readFile(*data.modelFolder + QStringLiteral("/units.pmeta")),
              QByteArray::fromStdString(files.at("units.pmeta")));
}

TEST_F(ModelDataTest, PackagingAgainReplacesThePackage)
{
    ASSERT_TRUE(package());
    data.meta = PelmoxMeta{ModelUnit::feet, {0, 1.5, 0}};
    TourItem stop;
    stop.title = "Kitchen";
    ASSERT_TRUE(package({stop}));

    const auto files = archiveFiles(dir.filePath(QStringLiteral("Loft-1.pelmoxmodel")));
    EXPECT_EQ(Json::parse(files.at("units.pmeta")),
              Json::parse(R"({"units":"feet","originOffset":{"x":0,"y":1.5,"z":0}})"));
    EXPECT_EQ(Json::parse(files.at("tour.ptour"))[0]["title"], "Kitchen");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ModelDataTest, RefusesBeforeWritingAnything)
{
    ModelData withoutFolder;
    try {
        withoutFolder.packageModel(dir.path(), QStringLiteral("x"), {}, {});
        FAIL() << "expected an error";
    } catch (const std::system_error &e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
    for (const char *name : {"", "..", "../escape", "a/b"})
        EXPECT_THROW(data.packageModel(dir.path(), QString::fromLatin1(name), {}, {}), std::invalid_argument) << name;
    EXPECT_FALSE(QFile::exists(*data.modelFolder + QStringLiteral("/units.pmeta")));
    EXPECT_FALSE(QFile::exists(*data.modelFolder + QStringLiteral("/tour.ptour")));
}

TEST(ModelData, TourFileWritesDatesAsReferenceSeconds)
{
    TourItem stop;
    stop.showcase = Showcase::Micro{};
    stop.showcase->createdDate = Timestamp::fromReferenceSeconds(86400);
    const Json tour = ModelData::tourFileJson({stop});
    EXPECT_EQ(tour[0]["showcase"]["createdDate"], 86400.0);
    EXPECT_FALSE(tour[0]["showcase"].contains("editedDate"));
    EXPECT_EQ(tour[0]["title"], "");
}

TEST(ModelData, HasAllFilesNeedsObjMtlAndTextures)
{
    ModelData data;
    data.modelFolder = QStringLiteral("/tmp/model");
    EXPECT_FALSE(data.hasAllFiles());
    data.obj = QStringLiteral("a.obj");
    data.mtl = QStringLiteral("a.mtl");
    EXPECT_FALSE(data.hasAllFiles());
    data.texturesFolder = QStringLiteral("textures");
    EXPECT_TRUE(data.hasAllFiles());
    data.mtl.reset();
    EXPECT_FALSE(data.hasAllFiles());
}

} // namespace
