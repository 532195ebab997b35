/*
 * Tests the parts a recording is built from, each by itself and without a scene view: slot length,
 * pacing of frames onto a fixed grid, the limit on renders running at once, temporary files, the
 * log line and the copy into the movies folder. Frames are flat grey images told apart by their
 * shade, and printed lines are read back by capturing standard output. Where work goes on after a
 * call returns, the test waits for its effect before checking it.
 */
#include "scene/recording/FileUtil.h"
#include "scene/recording/FramePacer.h"
#include "scene/recording/Logger.h"
#include "scene/recording/PhotosUtil.h"
#include "scene/recording/RenderSlots.h"
#include "scene/recording/VideoRecording.h"

#include "platform/video/MovieLibrary.h"

#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/WriteFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

namespace {

// The shade serves as the frame's identity when slots are compared later.
QImage frame(int shade)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(shade, shade, shade));
    return image;
}

int shadeOf(const FramePacer::Slot &slot)
{
    return qRed(slot.image.pixel(0, 0));
}

TEST(FrameDuration, IsTheFloorOfTheClockOverTheRate)
{
    // 600 / 42 is 14.28, so 14 units; 600 / 7 is 85.71, so 85. A rate of 599 still gives one unit,
    // while the same floor above 600 would come out as zero.
    const std::pair<int, int> cases[] = {{42, 14}, {30, 20}, {25, 24}, {7, 85}, {1, 600}, {600, 1}, {599, 1}};
    for (const auto &[fps, units] : cases)
        EXPECT_EQ(VideoRecording::frameDuration(fps), units) << fps << " fps";
}

// Frames arrive at scene times; each slot of 14/600 s from the first frame shows the latest frame
// drawn by then, repeated while nothing newer came.
TEST(FramePacer, EachSlotShowsTheLatestFrameDrawnByThenAndTheVideoLastsAsLongAsTheRecording)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, double>> frames; // shade, scene time
        // Scene time handed to finish(). A slot that falls exactly on it still counts: in the
        // first case an end at 2 * d gives three slots.
        double end;
        std::vector<int> shades; // of the slots, in order
        std::optional<double> start = std::nullopt;
    };
    const double d = 14.0 / 600;
    // Where drawing outruns, slot 1 falls at 100 + d: by then 20 (at 0.3 d) and 30 (at 0.6 d) were
    // drawn, so 30 wins. Shade 40 came at 1.1 d and would need slot 2 at 2 d, past the end at 1.5
    // d, so it is not shown.
    const Case cases[] = {
        {"one frame a slot", {{10, 100}, {20, 100 + d}, {30, 100 + 2 * d}}, 100 + 2 * d, {10, 20, 30}},
        {"drawing lags: repeats", {{10, 100}, {20, 100 + 2.5 * d}}, 100 + 3 * d, {10, 10, 10, 20}},
        {"idle view: the last frame repeats", {{10, 100}}, 100 + 4 * d, {10, 10, 10, 10, 10}},
        {"drawing outruns: the latest wins",
         {{10, 100}, {20, 100 + 0.3 * d}, {30, 100 + 0.6 * d}, {40, 100 + 1.1 * d}},
         100 + 1.5 * d,
         {10, 30}},
        {"ended at once: one frame", {{10, 100}}, 99.5, {10}},
        {"nothing drawn: nothing", {}, 100, {}},
        {"first frame late: it covers the slots before it",
         {{10, 100 + 2.5 * d}, {20, 100 + 3.2 * d}},
         100 + 4 * d,
         {10, 10, 10, 10, 20},
         100},
    };
    for (const Case &c : cases) {
        FramePacer pacer(14, 600);
        // Fixes the start of the grid before any frame is added, so that a first frame at 2.5 d
        // can fill slots 0, 1 and 2 as well.
        if (c.start)
            pacer.start(*c.start);
        std::vector<FramePacer::Slot> slots;
        // add() returns the slots that the new frame's arrival settles, possibly none, and
        // finish() the rest; joined in this order they form the whole video.
        for (const auto &[shade, time] : c.frames)
            for (FramePacer::Slot &slot : pacer.add(frame(shade), time))
                slots.push_back(std::move(slot));
        for (FramePacer::Slot &slot : pacer.finish(c.end))
            slots.push_back(std::move(slot));
        std::vector<int> shades;
        for (std::size_t n = 0; n < slots.size(); ++n) {
            shades.push_back(shadeOf(slots[n]));
            // Times are whole multiples of 14 units from zero, whatever scene time the recording
            // began at, so no gap or rounding drift builds up.
            EXPECT_EQ(slots[n].presentationTime, qint64(n) * 14) << c.name;
        }
        EXPECT_EQ(shades, c.shades) << c.name;
        EXPECT_EQ(pacer.slotCount(), qint64(c.shades.size())) << c.name;
        EXPECT_TRUE(pacer.finish(c.end + 10).size() >= (c.frames.empty() ? 0u : 1u)) << c.name;
    }
}

TEST(RenderSlots, ThreeRunAtOnceAndLaterOnesWaitInOrder)
{
    RenderSlots renderSlots;
    // Declared after renderSlots and so destroyed before it: slots still held when an assertion
    // ends the test early go back to a living object.
    std::vector<RenderSlots::Slot> held(5);
    std::vector<int> started;
    for (int n = 0; n < 5; ++n)
        renderSlots.request([&, n](RenderSlots::Slot slot) {
            started.push_back(n);
            held[n] = std::move(slot);
        });
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(renderSlots.inFlight(), 3);
    EXPECT_EQ(renderSlots.waiting(), 2);

    held[1].release();
    EXPECT_EQ(started.size(), 3u) << "the next one starts from the event loop, not inside the release";
    ASSERT_TRUE(waitFor([&] { return started.size() == 4; }));
    EXPECT_EQ(started.back(), 3);
    // Slots 0, 2 and 3 are running here. Were the repeat counted, another place would open
    // although three are still held.
    held[1].release(); // once only
    held[0] = {};      // given back by letting the slot go
    ASSERT_TRUE(waitFor([&] { return started.size() == 5; }));
    EXPECT_EQ(started.back(), 4);
    held.clear();
    EXPECT_EQ(renderSlots.inFlight(), 0);
    EXPECT_EQ(renderSlots.waiting(), 0);
}

TEST(FileUtil, RecordingsGoToAFolderPrivateToTheUserInTheApplicationsCache)
{
    const QString folder = FileUtil::temporaryFolder();
    EXPECT_TRUE(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    const QUrl url = FileUtil::temporaryVideoURL();
    EXPECT_NE(url, FileUtil::temporaryVideoURL());
    EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(), folder);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.mp4$")
                    .match(url.fileName())
                    .hasMatch())
        << url.fileName().toStdString();

    {
        StdoutCapture out;
        ASSERT_TRUE(FileUtil::createDirectory(url));
        EXPECT_EQ(out.text(), "FileUtil: Creating directory at: " + folder.toStdString() + "\n");
    }
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Qt also reports what the current user may do; those bits are masked off so that only owner,
    // group and others are compared.
    EXPECT_EQ(QFileInfo(folder).permissions()
                  & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              ownerOnly);
    // A folder made open to others is made private again.
    QFile::setPermissions(folder, ownerOnly | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ASSERT_TRUE(FileUtil::createDirectory(url));
    EXPECT_FALSE(QFileInfo(folder).permissions() & QFileDevice::ReadOther);

    ASSERT_TRUE(writeFile(url.toLocalFile(), "video"));
    {
        StdoutCapture out;
        EXPECT_TRUE(FileUtil::deleteFile(url));
        EXPECT_TRUE(FileUtil::deleteFile(url)) << "nothing to remove is no failure";
        EXPECT_EQ(out.text(), "");
    }
    EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
    // A folder in the file's place cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(url.toLocalFile() + "/inside"));
    {
        StdoutCapture out;
        EXPECT_FALSE(FileUtil::deleteFile(url));
        EXPECT_EQ(out.text(),
                  "FileUtil: Problem with deleting file in FileUtil " + url.toLocalFile().toStdString() + "\n");
    }
    QDir(url.toLocalFile()).removeRecursively();
    // A link in the folder's place is refused rather than followed.
    QDir(folder).removeRecursively();
    const QString elsewhere =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    EXPECT_FALSE(FileUtil::createDirectory(url));
    // Removes the link itself, not its target; left behind, it would make later calls for this
    // folder fail.
    QFile::remove(folder);
}

TEST(Logger, PrintsTheTagAndTheMessageOnOneLine)
{
    StdoutCapture out;
    Logger::log("VideoRenderer", "Input ready");
    EXPECT_EQ(out.text(), "VideoRenderer: Input ready\n");
}

TEST(PhotosUtil, SavesTheVideoIntoTheMoviesFolderAndCallsBack)
{
    const QString movies = video::MovieLibrary::defaultFolder();
    const QString source = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath("clip.mp4");
    ASSERT_TRUE(writeFile(source, "mp4 bytes"));
    std::atomic<int> calls = 0;
    StdoutCapture out;
    PhotosUtil::saveVideoToLibrary(QUrl::fromLocalFile(source), [&calls] { ++calls; });
    // The callback comes for a failed save too, so two calls say only that both ended; the file
    // and the printed lines tell the outcomes apart.
    PhotosUtil::saveVideoToLibrary(QUrl::fromLocalFile(source + ".missing"), [&calls] { ++calls; });
    ASSERT_TRUE(waitFor([&] { return calls == 2; }));
    EXPECT_TRUE(QFileInfo::exists(QDir(movies).filePath("clip.mp4")));
    const std::string text = out.text();
    // Searched for rather than compared whole, because the test fixes neither the order in which
    // the two saves print nor the error's wording after the colon.
    EXPECT_NE(text.find("PhotosUtil: Done writing asset to the user's library\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PhotosUtil: Tried (and failed) to save video at path: " + source.toStdString()
                        + ".missing\n"
                          "PhotosUtil: Error creating video file in library: "),
              std::string::npos)
        << text;
}

} // namespace
