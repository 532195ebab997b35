/*
 * Runs VideoWriter against real files: synthetic frames are painted in memory and appended with
 * rising presentation times, then the result is examined through VideoProbe and decoded stills.
 * Times count units of the format's time scale, so n * 60 on a 600 clock puts frames a tenth of a
 * second apart. Each test owns a temporary folder, and listing that folder shows whether a failed
 * or abandoned writer left something behind. A clip ends either through the finish() that returns
 * its result or through the overload that posts one to a context object, and the latter needs the
 * test to keep main thread events running.
 */
#include "platform/video/VideoWriter.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtWait.h"
#include "tests/support/VideoProbe.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using video::VideoFormat;
using video::VideoWriter;

namespace {

// Frame n: red for the first half of the clip, blue for the second, with a moving white bar.
QImage generatedFrame(QSize size, int n, int count)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Integer division sets the switch: with 90 frames, 0 to 44 are red and 45 to 89 blue. A count
    // of 1 gives 1 / 2 = 0, so that single frame is blue.
    image.fill(n < count / 2 ? QColor(220, 30, 30) : QColor(30, 30, 220));
    QPainter painter(&image);
    // The bar starts again at the left edge once n reaches the width: at 96 pixels wide, frame 96
    // has it at x = 0 like frame 0.
    painter.fillRect(QRect(n % size.width(), 0, 4, size.height()), Qt::white);
    return image;
}

// Compares channel by channel and ignores alpha. The tolerance absorbs losses from lossy encoding,
// yet the test's red and blue differ by 190 in two channels, so they cannot pass for each other.
bool sameColour(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QStringList entries(const QString &folder)
{
    // Hidden entries are included so that a leftover temporary file with a leading dot is seen
    // too. With the dot entries removed, an empty list means an empty folder.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// One clip to encode. Its length in seconds is frames * frameSpacing / timeScale, for example 90 *
// 20 / 600 = 3.
struct ClipCase {
    VideoFormat format;
    int frameSpacing; // presentation time units between frames
    int frames;
};

class VideoWriterClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(VideoWriterClip, WritesThreeSecondsOfH264)
{
    const ClipCase clip = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4");

    VideoWriter writer(path, clip.format);
    ASSERT_TRUE(writer.isOpen()) << writer.error().toStdString();
    // The cast widens n before the multiplication, so the presentation time is computed in 64 bits
    // whatever the spacing.
    for (int n = 0; n < clip.frames; ++n)
        ASSERT_TRUE(writer.append(generatedFrame(clip.format.size, n, clip.frames), qint64(n) * clip.frameSpacing));
    ASSERT_TRUE(writer.finish()) << writer.error().toStdString();

    // This must come before the decodedFrame calls below, because they are given PNG paths in the
    // same folder and would add entries to the list.
    EXPECT_EQ(entries(dir.path()), QStringList{"clip.mp4"});
    const VideoProbe result = VideoProbe::of(path);
    EXPECT_EQ(result.codec, "h264");
    EXPECT_EQ(result.width, clip.format.size.width());
    EXPECT_EQ(result.height, clip.format.size.height());
    EXPECT_EQ(result.frames, clip.frames);
    const double frameDuration = double(clip.frameSpacing) / clip.format.timeScale;
    // One frame of slack accepts a file whose last frame contributes no duration of its own. For
    // 90 frames at 20/600 s, that allows roughly 2.97 to 3.03 seconds.
    EXPECT_NEAR(result.duration, clip.frames * frameDuration, frameDuration + 1e-3);

    // Colours survive the RGB to YUV conversion: red at the start, blue at the end.
    const QImage first = decodedFrame(path, 0, dir.filePath("first.png"));
    const QImage last = decodedFrame(path, clip.frames - 1, dir.filePath("last.png"));
    // Eight pixels from the right edge stays clear of the white bar in both checked frames. In the
    // 96 wide clip the last frame is 125, its bar starts at 125 % 96 = 29, and the probe sits at x
    // = 88.
    const QPoint probePoint(clip.format.size.width() - 8, clip.format.size.height() / 2);
    EXPECT_TRUE(sameColour(first.pixelColor(probePoint), QColor(220, 30, 30)))
        << first.pixelColor(probePoint).name().toStdString();
    EXPECT_TRUE(sameColour(last.pixelColor(probePoint), QColor(30, 30, 220)))
        << last.pixelColor(probePoint).name().toStdString();
}

// Spacing is the time scale divided by the frame rate: 600 / 30 = 20 and 90000 / 25 = 3600. At 42
// frames per second the quotient is about 14.29, so 14 is used and 126 frames last 2.94 seconds
// rather than 3.
INSTANTIATE_TEST_SUITE_P(Formats, VideoWriterClip,
                         ::testing::Values(ClipCase{{QSize(320, 240), 30, 600}, 20, 90},
                                           // 42 fps on a 600 clock: frames 14/600 s apart.
                                           ClipCase{{QSize(96, 54), 42, 600}, 14, 126},
                                           ClipCase{{QSize(160, 90), 25, 90000}, 3600, 75}),
                         [](const auto &info) {
                             // GoogleTest wants parameter names that are unique and free of
                             // punctuation, so the fields are joined with letters, as in
                             // 320x240at30on600.
                             const VideoFormat &f = info.param.format;
                             return QStringLiteral("%1x%2at%3on%4")
                                 .arg(f.size.width())
                                 .arg(f.size.height())
                                 .arg(f.framesPerSecond)
                                 .arg(f.timeScale)
                                 .toStdString();
                         });

TEST(VideoWriter, ScalesFramesOfAnotherSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scaled.mp4");
    VideoWriter writer(path, {QSize(128, 96), 10, 600});
    // The frame number passed is always 0, so the picture stays the same and only the time
    // advances. The source is half the output size in both directions.
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(writer.append(generatedFrame(QSize(64, 48), 0, 10), n * 60));
    ASSERT_TRUE(writer.finish()) << writer.error().toStdString();
    const VideoProbe result = VideoProbe::of(path);
    EXPECT_EQ(result.width, 128);
    EXPECT_EQ(result.frames, 10);
}

TEST(VideoWriter, ABadFormatOrFolderFailsToOpenAndWritesNothing)
{
    QTemporaryDir dir;
    // An ordinary file that a later case uses as if it were a folder, so that "plain/clip.mp4"
    // cannot be created.
    QFile plainFile(dir.filePath("plain"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    // The expected text is a fragment of the error message. A zero size falls under the same
    // "even" message as an odd width, and 601 frames per second on a 600 clock fails because a
    // frame would last less than one time unit.
    const struct {
        QString path;
        VideoFormat format;
        const char *expected;
    } cases[] = {
        {dir.filePath("odd.mp4"), {QSize(321, 240), 30, 600}, "even"},
        {dir.filePath("empty.mp4"), {QSize(0, 0), 30, 600}, "even"},
        {dir.filePath("slow.mp4"), {QSize(320, 240), 0, 600}, "frame rate"},
        {dir.filePath("fast.mp4"), {QSize(320, 240), 601, 600}, "frame rate"},
        {dir.filePath("clock.mp4"), {QSize(320, 240), 30, 0}, "time scale"},
        {dir.filePath("missing/clip.mp4"), {QSize(320, 240), 30, 600}, "Cannot write"},
        {dir.filePath("plain/clip.mp4"), {QSize(320, 240), 30, 600}, "Cannot write"},
    };
    for (const auto &c : cases) {
        VideoWriter writer(c.path, c.format);
        EXPECT_FALSE(writer.isOpen()) << c.path.toStdString();
        EXPECT_TRUE(writer.error().contains(QLatin1String(c.expected))) << writer.error().toStdString();
        EXPECT_FALSE(writer.readyForMoreFrames());
        // The image is valid and time 0 is a legal start, so the refusal comes from the writer
        // never having opened.
        EXPECT_FALSE(writer.append(QImage(320, 240, QImage::Format_RGB32), 0));
        EXPECT_FALSE(writer.finish());
    }
    // Only the file made by the test remains, which also shows that the absent folder "missing"
    // was not created on the way.
    EXPECT_EQ(entries(dir.path()), QStringList{"plain"});
}

TEST(VideoWriter, AFullDiskFailsAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("full.mp4");
    bool accepted = true;
    bool finished = true;
    QString error;
    {
        // Declared before the writer, so it is destroyed after it and the limit still holds while
        // the writer cleans up. The results live outside the block because they are checked once
        // both are gone.
        const FileSizeLimit limit(32 * 1024);
        VideoWriter writer(path, {QSize(320, 240), 30, 600});
        ASSERT_TRUE(writer.isOpen()) << writer.error().toStdString();
        QImage noise(320, 240, QImage::Format_RGB32);
        // The write error may surface in an append or only in finish(), so the loop merely stops
        // on a refusal and does not assert when it happens.
        for (int n = 0; n < 90 && accepted; ++n) {
            // Random pixels compress very badly, which drives the output past 32 KiB quickly.
            // Filling by row works because a 32-bit image row is exactly width() values long.
            for (int y = 0; y < noise.height(); ++y)
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
            accepted = writer.append(noise, n * 20);
        }
        finished = writer.finish();
        error = writer.error();
    }
    EXPECT_FALSE(finished);
    EXPECT_TRUE(error.contains("File too large")) << error.toStdString();
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << entries(dir.path()).join(' ').toStdString();
}

TEST(VideoWriter, MisuseFailsTheWholeFile)
{
    QTemporaryDir dir;
    const QImage frame = generatedFrame(QSize(64, 48), 0, 1);
    {
        VideoWriter writer(dir.filePath("backwards.mp4"), {QSize(64, 48), 10, 600});
        EXPECT_TRUE(writer.append(frame, 60));
        // Times must strictly increase, so repeating 60 is already an error.
        EXPECT_FALSE(writer.append(frame, 60));
        EXPECT_TRUE(writer.error().contains("increase"));
        // 120 would be a valid next time, but the earlier error sticks: later frames are refused
        // and finish() fails as well.
        EXPECT_FALSE(writer.append(frame, 120));
        EXPECT_FALSE(writer.finish());
    }
    {
        VideoWriter writer(dir.filePath("null.mp4"), {QSize(64, 48), 10, 600});
        EXPECT_FALSE(writer.append(QImage(), 0));
        EXPECT_FALSE(writer.finish());
    }
    {
        VideoWriter writer(dir.filePath("twice.mp4"), {QSize(64, 48), 10, 600});
        EXPECT_TRUE(writer.append(frame, 0));
        EXPECT_TRUE(writer.finish());
        EXPECT_FALSE(writer.append(frame, 60));
        // A second finish() reports failure without harming the completed file, which the folder
        // listing below still finds.
        EXPECT_FALSE(writer.finish());
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"twice.mp4"});
}

TEST(VideoWriter, AnUnfinishedWriterLeavesNoFile)
{
    QTemporaryDir dir;
    {
        // The inner block destroys the writer without finish(), and that destruction has to remove
        // whatever was written before the folder is listed.
        VideoWriter writer(dir.filePath("dropped.mp4"), {QSize(64, 48), 10, 600});
        for (int n = 0; n < 30; ++n)
            ASSERT_TRUE(writer.append(generatedFrame(QSize(64, 48), n, 30), n * 60));
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(VideoWriter, AnEmptyClipIsStillAFile)
{
    QTemporaryDir dir;
    VideoWriter writer(dir.filePath("empty.mp4"), {QSize(64, 48), 10, 600});
    // Finishing without a single frame counts as success. Only the file's existence is checked,
    // not its contents.
    EXPECT_TRUE(writer.finish()) << writer.error().toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("empty.mp4")));
}

TEST(VideoWriter, TheQueueIsBounded)
{
    QTemporaryDir dir;
    VideoWriter writer(dir.filePath("queue.mp4"), {QSize(64, 48), 10, 600});
    // The loop below never asks this again before appending, so append() itself has to cope with a
    // full queue.
    EXPECT_TRUE(writer.readyForMoreFrames());
    // The producer outruns the encoder yet never holds more than the queue's worth of frames back.
    for (int n = 0; n < 40; ++n)
        ASSERT_TRUE(writer.append(generatedFrame(QSize(64, 48), n, 40), n * 60));
    EXPECT_TRUE(writer.finish());
    EXPECT_FALSE(writer.readyForMoreFrames());
    // All 40 frames must arrive, so keeping the queue short may not be achieved by dropping
    // frames.
    EXPECT_EQ(VideoProbe::of(dir.filePath("queue.mp4")).frames, 40);
}

// A frame as a GL framebuffer is read: the bottom row first.
QImage bottomFirst(const QImage &upright)
{
    // With its default arguments mirrored() flips vertically only, so left and right stay as they
    // were.
    return upright.mirrored();
}

TEST(VideoWriter, TurnsBottomFirstFramesAndFinishesWithoutBlocking)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("turned.mp4");
    QImage upright(160, 96, QImage::Format_RGB32);
    upright.fill(QColor(220, 30, 30));
    // The painter is a temporary that ends with this statement, so the image is no longer being
    // painted on when it is flipped and appended.
    QPainter(&upright).fillRect(QRect(0, 48, 160, 48), QColor(30, 30, 220));

    VideoWriter writer(path, {upright.size(), 42, 600});
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(writer.append(bottomFirst(upright), n * 14, VideoWriter::RowOrder::bottomFirst));
    QObject context;
    std::optional<VideoWriter::Finished> finished;
    bool onMainThread = false;
    // The callback writes to locals by reference, so the test must wait for it before leaving this
    // scope. It records the thread first because the wait ends as soon as finished has a value.
    writer.finish(&context, [&](VideoWriter::Finished result) {
        onMainThread = QThread::currentThread() == context.thread();
        finished = std::move(result);
    });
    EXPECT_FALSE(finished) << "the outcome is posted, never delivered inside finish()";
    ASSERT_TRUE(waitFor([&] { return finished.has_value(); }, 30000));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(finished->path, path);
    EXPECT_TRUE(finished->error.isEmpty()) << finished->error.toStdString();
    EXPECT_EQ(writer.timings().frames, 12);
    EXPECT_GT(writer.timings().conversionSeconds, 0);
    EXPECT_GT(writer.timings().encodingSeconds, 0);

    // The same image twelve times: converted once, every frame still the whole picture.
    for (const int n : {0, 11}) {
        // The first and last frames are decoded into differently named stills, so neither
        // overwrites the other.
        const QImage decoded = decodedFrame(path, n, dir.filePath(QStringLiteral("%1.png").arg(n)));
        // Rows 10 and 86 lie on either side of the colour change at row 48. If the rows were not
        // turned, the two colours would trade places.
        EXPECT_TRUE(sameColour(decoded.pixelColor(80, 10), QColor(220, 30, 30))) << "red stays on top, frame " << n;
        EXPECT_TRUE(sameColour(decoded.pixelColor(80, 86), QColor(30, 30, 220))) << "blue stays below, frame " << n;
    }
}

TEST(VideoWriter, EveryFailureReachesTheAsynchronousFinish)
{
    QTemporaryDir dir;
    QObject context;
    // Turns the posted outcome back into a return value by running events until it arrives. On a
    // timeout the expectation fails and an empty result is returned, so the caller can carry on.
    const auto finishOf = [&context](VideoWriter &writer) {
        std::optional<VideoWriter::Finished> finished;
        writer.finish(&context, [&finished](VideoWriter::Finished result) { finished = std::move(result); });
        EXPECT_TRUE(waitFor([&] { return finished.has_value(); }, 30000));
        return finished.value_or(VideoWriter::Finished{});
    };
    {
        VideoWriter unopened(dir.filePath("odd.mp4"), {QSize(33, 24), 30, 600});
        const VideoWriter::Finished finished = finishOf(unopened);
        // A failed outcome carries an empty path, whereas a successful one names the file.
        EXPECT_TRUE(finished.path.isEmpty());
        EXPECT_TRUE(finished.error.contains("even")) << finished.error.toStdString();
    }
    {
        VideoWriter twice(dir.filePath("twice.mp4"), {QSize(32, 24), 30, 600});
        // No frames are needed for success here. The second request still gets its answer through
        // the callback, as an error instead of silence.
        EXPECT_TRUE(finishOf(twice).error.isEmpty());
        EXPECT_TRUE(finishOf(twice).error.contains("already finished"));
    }
    {
        const FileSizeLimit limit(32 * 1024);
        VideoWriter full(dir.filePath("full.mp4"), {QSize(320, 240), 30, 600});
        QImage noise(320, 240, QImage::Format_RGB32);
        // Watches error() rather than the result of append(), and leaves at the first message. If
        // none appears within 90 frames, finishOf still has to deliver the failure.
        for (int n = 0; n < 90 && full.error().isEmpty(); ++n) {
            for (int y = 0; y < noise.height(); ++y)
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
            full.append(noise, n * 20);
        }
        const VideoWriter::Finished finished = finishOf(full);
        EXPECT_TRUE(finished.path.isEmpty());
        EXPECT_TRUE(finished.error.contains("File too large")) << finished.error.toStdString();
    }
    {
        // A context gone before the outcome arrives is not called.
        bool called = false;
        {
            auto gone = std::make_unique<QObject>();
            VideoWriter writer(dir.filePath("gone.mp4"), {QSize(32, 24), 30, 600});
            writer.finish(gone.get(), [&called](VideoWriter::Finished) { called = true; });
            // The context dies after finish() was asked for but before events run, so an outcome
            // posted to it has no receiver left.
            gone.reset();
            drainMainThread();
        }
        // Events are drained once with the writer alive and again after its destruction, so a call
        // made late by either route would be noticed.
        drainMainThread();
        EXPECT_FALSE(called);
    }
    // These two clips may rightly exist, so they are removed first. What the listing then finds
    // must come from a clip that failed.
    QFile::remove(dir.filePath("twice.mp4"));
    QFile::remove(dir.filePath("gone.mp4"));
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << entries(dir.path()).join(' ').toStdString();
}

} // namespace
