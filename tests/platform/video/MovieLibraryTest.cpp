#include "platform/video/MovieLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using video::MovieLibrary;

namespace {

QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

TEST(MovieLibrary, AddsCopiesWithoutReplacing)
{
    QTemporaryDir source;
    QTemporaryDir home;
    const MovieLibrary library(home.filePath("Movies"));
    const QString first = writeFile(source.filePath("render.mp4"), "first");

    const auto added = library.add(first);
    ASSERT_TRUE(added.error.isEmpty()) << added.error.toStdString();
    EXPECT_EQ(added.path, home.filePath("Movies/render.mp4"));

    writeFile(first, "second");
    const auto again = library.add(first);
    EXPECT_EQ(again.path, home.filePath("Movies/render-2.mp4"));

    QFile kept(added.path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "first");
    EXPECT_TRUE(QFile::exists(first));
    // Under a name of the caller's, taken names likewise moved past.
    EXPECT_EQ(library.add(first, "PelmoxRender-1.mp4").path, home.filePath("Movies/PelmoxRender-1.mp4"));
    EXPECT_EQ(library.add(first, "PelmoxRender-1.mp4").path, home.filePath("Movies/PelmoxRender-1-2.mp4"));
    EXPECT_EQ(QDir(library.folder()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST(MovieLibrary, ReportsWhatCannotBeAdded)
{
    QTemporaryDir dir;
    const QString video = writeFile(dir.filePath("render.mp4"), "video");
    const QString plain = writeFile(dir.filePath("plain"), "not a folder");

    const auto missing = MovieLibrary(dir.filePath("Movies")).add(dir.filePath("absent.mp4"));
    EXPECT_TRUE(missing.path.isEmpty());
    EXPECT_FALSE(missing.error.isEmpty());

    const auto blocked = MovieLibrary(plain + "/Movies").add(video);
    EXPECT_TRUE(blocked.path.isEmpty());
    EXPECT_TRUE(blocked.error.contains("Cannot create")) << blocked.error.toStdString();
}

TEST(MovieLibrary, DefaultsToTheMoviesFolder)
{
    EXPECT_FALSE(MovieLibrary().folder().isEmpty());
}

} // namespace
