#include "platform/video/FfmpegLibrary.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using video::FfmpegLibrary;

namespace {

struct UnavailableCase {
    const char *name;
    FfmpegLibrary::Sonames sonames;
    QString reason; // what the error names after the common opening
};

class UnavailableFfmpeg : public ::testing::TestWithParam<UnavailableCase> {};

FfmpegLibrary::Sonames installedWith(QString FfmpegLibrary::Sonames::*library, const QString &soname)
{
    auto sonames = FfmpegLibrary::installedSonames();
    sonames.*library = soname;
    return sonames;
}

// Shared libraries a program names in its dynamic section, as readelf lists them.
QStringList neededLibraries(const QString &program)
{
    QProcess readelf;
    readelf.start(QStringLiteral(PELMOX_READELF), {QStringLiteral("--dynamic"), program});
    if (!readelf.waitForFinished(30000) || readelf.exitCode() != 0)
        return {};
    static const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    QStringList libraries;
    for (auto match = needed.globalMatch(QString::fromLocal8Bit(readelf.readAllStandardOutput())); match.hasNext();)
        libraries << match.next().captured(1);
    return libraries;
}

} // namespace

TEST_P(UnavailableFfmpeg, SaysWhyAndOffersNoFunctions)
{
    const FfmpegLibrary library(GetParam().sonames);
    EXPECT_EQ(library.functions(), nullptr);
    const std::string error = library.error().toStdString();
    EXPECT_TRUE(library.error().startsWith(QStringLiteral("Video encoding is unavailable: "))) << error;
    EXPECT_TRUE(library.error().contains(GetParam().reason)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    FfmpegLibrary, UnavailableFfmpeg,
    ::testing::Values(
        UnavailableCase{"FirstLibraryMissing",
                        installedWith(&FfmpegLibrary::Sonames::avutil, QStringLiteral("libavutil.so.1")),
                        QStringLiteral("libavutil.so.1: cannot open shared object file")},
        UnavailableCase{"LastLibraryMissing",
                        installedWith(&FfmpegLibrary::Sonames::avformat, QStringLiteral("libavformat.so.1")),
                        QStringLiteral("libavformat.so.1: cannot open shared object file")},
        // A library of another kind in a library's place lacks that library's functions.
        UnavailableCase{"LibraryWithoutTheFunctions",
                        installedWith(&FfmpegLibrary::Sonames::avcodec, FfmpegLibrary::installedSonames().swscale),
                        QStringLiteral("%1 has no function avcodec_find_encoder_by_name")
                            .arg(FfmpegLibrary::installedSonames().swscale)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FfmpegLibrary, TheInstalledLibrariesOfferWorkingFunctions)
{
    const FfmpegLibrary &library = FfmpegLibrary::shared();
    ASSERT_NE(library.functions(), nullptr) << library.error().toStdString();
    EXPECT_TRUE(library.error().isEmpty());
    EXPECT_EQ(&library, &FfmpegLibrary::shared());
    const auto &ffmpeg = *library.functions();
    EXPECT_NE(ffmpeg.avcodec_find_encoder_by_name("libx264"), nullptr);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ(ffmpeg.av_strerror(AVERROR(ENOENT), text, sizeof text), 0);
    EXPECT_STREQ(text, "No such file or directory");
}

// Programs that can write video (the product, one linking the scene modules, this one) do not load
// FFmpeg, and the libraries it brings, when they start.
TEST(FfmpegLibrary, NoProgramLinksTheLibraries)
{
    const QStringList programs{QStringLiteral(PELMOX_PROGRAM), QStringLiteral(PELMOX_SCENE_MODULES_PROGRAM),
                               QCoreApplication::applicationFilePath()};
    static const QRegularExpression ffmpegLibrary(QStringLiteral("^lib(av|sw)[a-z]+\\.so"));
    for (const QString &program : programs) {
        const QStringList needed = neededLibraries(program);
        ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6"))) << program.toStdString();
        for (const QString &library : needed)
            EXPECT_FALSE(ffmpegLibrary.match(library).hasMatch())
                << program.toStdString() << " needs " << library.toStdString();
    }
}
