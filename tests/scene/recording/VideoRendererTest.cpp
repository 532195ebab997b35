/*
 * Runs whole renders of a shown scene view, up to the encoded file, and checks the video, the
 * delegate's calls, the queueing and the failures. The view's frame callback passes scene time to
 * the renderer, a flag flipped by the test ends a render, and the completion drops the outcome
 * into a Delivery that the test waits for. The render slots and the temporary folder are shared
 * between renders, so the tests check that slots are given back and that no file stays behind.
 */
#include "scene/recording/FileUtil.h"
#include "scene/recording/RenderSlots.h"
#include "scene/recording/VideoRenderer.h"

#include "tests/scene/recording/RecordedScene.h"
#include "tests/support/QtWait.h"
#include "tests/support/VideoProbe.h"

#include "platform/scene/SceneClock.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Hidden files count too, so a leftover under a dotted name is noticed; a folder that does not
// exist gives an empty list.
QStringList privateFiles()
{
    return QDir(FileUtil::temporaryFolder()).entryList(QDir::Files | QDir::Hidden);
}

// Notes every frame and progress it is told of.
struct FrameLog : VideoRendererDelegate {
    void didRenderFrame(const QImage &frame) override { frames.push_back(frame); }
    void didUpdateProgress(float progress) override { progresses.push_back(progress); }
    std::vector<QImage> frames;
    std::vector<float> progresses;
};

// One render's outcome as its completion receives it.
struct Delivery {
    // Empty until the completion runs, which keeps a failed render apart from one still under way.
    std::optional<VideoRenderResult> result;
    VideoRenderer::CleanUp cleanUp;
    int calls = 0;

    // The callback holds this, so a Delivery must stay at its address and outlive the render; a
    // vector of them has to be sized before the first render.
    VideoRenderer::Completion completion()
    {
        return [this](VideoRenderResult delivered, VideoRenderer::CleanUp action) {
            ++calls;
            result = std::move(delivered);
            cleanUp = std::move(action);
        };
    }
    bool arrived() const { return result.has_value(); }
};

class VideoRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Files left by an earlier test would spoil the later checks that the folder is empty.
        QDir(FileUtil::temporaryFolder()).removeRecursively();
        ASSERT_TRUE(fixture.shown());
        follow = fixture.view.addFrameCallback([this](double time) { renderer.setTime(time); });
    }

    // Lets scene time run for seconds while the view draws what it draws.
    void runFor(double seconds)
    {
        const double until = scene::SceneClock::time() + seconds;
        waitFor([until] { return scene::SceneClock::time() >= until; }, int(seconds * 1000) + 5000);
    }

    // Brings the time up to now before the flag changes, so that the end does not depend on when
    // the view last drew; a hidden view draws nothing that would pass a time on.
    void stopNow(bool &record)
    {
        renderer.setTime(scene::SceneClock::time());
        record = false;
    }

    // Members are destroyed in reverse: first the token of the callback that uses the renderer,
    // then the renderer, then the view it draws from.
    RecordedScene fixture;
    VideoRenderer renderer;
    scene::render::FrameCallbackToken follow;
};

TEST_F(VideoRendererTest, WritesUprightFramesOnTheGridTellsTheDelegateAndHandsOverTheFile)
{
    FrameLog log;
    renderer.setDelegate(&log);
    VideoRendererOptions options(QSize(160, 96), 42);
    options.sceneDuration = 0.2; // ⌈0.2⌉ s: 42 frames expected
    fixture.spin();
    bool record = true;
    Delivery delivery;
    const double started = scene::SceneClock::time();
    renderer.setTime(started);
    renderer.render(
        &fixture.view, options, [&record] { return !record; }, delivery.completion());
    // The view stands still for part of the time: its last frame repeats.
    runFor(0.6);
    fixture.box->removeAllActions();
    runFor(0.6);
    stopNow(record);
    const double recorded = renderer.time() - started;
    ASSERT_TRUE(waitFor([&] { return delivery.arrived(); }, 60000));
    ASSERT_TRUE(delivery.result->succeeded()) << delivery.result->error.toStdString();
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_EQ(RenderSlots::shared().inFlight(), 0);

    const QString file = delivery.result->file.toLocalFile();
    const VideoProbe probe = VideoProbe::of(file);
    EXPECT_EQ(probe.codec, "h264");
    EXPECT_EQ(probe.width, 160);
    EXPECT_EQ(probe.height, 96);
    EXPECT_EQ(probe.pixelFormat, "yuv420p");
    // 42 frames a second become slots of 14 units on the 1/600 clock, so the real rate is 600 / 14
    // = 300 / 7, about 42.86.
    EXPECT_EQ(probe.frameRate, "300/7");
    EXPECT_EQ(probe.timeBase, "1/600");
    ASSERT_GE(probe.presentationTimes.size(), 4u);
    for (std::size_t n = 0; n < probe.presentationTimes.size(); ++n)
        ASSERT_EQ(probe.presentationTimes[n], qint64(n) * 14) << "frame " << n;
    // Every slot from the start to the stop, the last one whole: at most one frame longer.
    EXPECT_GE(probe.duration, recorded - 1e-3);
    // For a recording of 1.2 s, or 720 units, the slots at 0 to 714 make 52 frames and 728 units,
    // 1.213 s: longer by less than one slot of 0.023 s.
    EXPECT_LE(probe.duration, recorded + 14.0 / 600 + 1e-3);

    // Repeated frames are told to the delegate as well, one call for each frame in the file.
    ASSERT_EQ(log.frames.size(), std::size_t(probe.frames));
    ASSERT_EQ(log.progresses.size(), log.frames.size());
    // Frame 21 reports 0.5; a recording that runs past the 42 expected frames stays at 1.
    for (std::size_t n = 0; n < log.progresses.size(); ++n)
        EXPECT_FLOAT_EQ(log.progresses[n], std::min(float(n + 1) / 42.0f, 1.0f));
    // Upright: sky on top, the box below, in the file as in the delegate's frames.
    const QImage told = log.frames.front();
    EXPECT_GT(qRed(told.pixel(80, 5)), 150);
    EXPECT_GT(qBlue(told.pixel(80, 68)), 150);
    QTemporaryDir dir;
    const QImage decoded = decodedFrame(file, 0, dir.filePath("first.png"));
    // The limits sit well inside the scene's strong red and blue, which leaves room for the colour
    // loss of encoding.
    EXPECT_GT(decoded.pixelColor(80, 5).red(), 150);
    EXPECT_LT(decoded.pixelColor(80, 5).blue(), 100);
    EXPECT_GT(decoded.pixelColor(80, 68).blue(), 150);
    EXPECT_LT(decoded.pixelColor(80, 68).red(), 100);

    delivery.cleanUp();
    EXPECT_TRUE(privateFiles().isEmpty()) << privateFiles().join(' ').toStdString();
}

TEST_F(VideoRendererTest, AFourthRenderStartsOnlyAfterOneIsDeliveredAndAStopAtOnceGivesOneFrame)
{
    bool records[4] = {true, true, true, true};
    std::vector<Delivery> deliveries(4);
    for (int n = 0; n < 4; ++n)
        renderer.render(
            &fixture.view, VideoRendererOptions(QSize(64, 36), 42), [&records, n] { return !records[n]; },
            deliveries[n].completion());
    EXPECT_EQ(RenderSlots::shared().inFlight(), 3);
    EXPECT_EQ(RenderSlots::shared().waiting(), 1);
    runFor(0.2);
    EXPECT_EQ(RenderSlots::shared().waiting(), 1) << "the fourth waits while none is delivered";

    stopNow(records[1]); // at once: a file of one frame
    ASSERT_TRUE(waitFor([&] { return deliveries[1].arrived(); }, 60000));
    // The freed place is handed on through the event loop, so the fourth start needs a wait of its
    // own.
    ASSERT_TRUE(waitFor([&] { return RenderSlots::shared().waiting() == 0; }));
    EXPECT_EQ(RenderSlots::shared().inFlight(), 3);
    ASSERT_TRUE(deliveries[1].result->succeeded()) << deliveries[1].result->error.toStdString();
    EXPECT_GE(VideoProbe::of(deliveries[1].result->file.toLocalFile()).frames, 1);

    for (int n : {0, 2, 3})
        stopNow(records[n]);
    ASSERT_TRUE(
        waitFor([&] { return deliveries[0].arrived() && deliveries[2].arrived() && deliveries[3].arrived(); }, 60000));
    for (Delivery &delivery : deliveries) {
        EXPECT_EQ(delivery.calls, 1);
        EXPECT_TRUE(delivery.result->succeeded()) << delivery.result->error.toStdString();
        delivery.cleanUp();
    }
    EXPECT_EQ(RenderSlots::shared().inFlight(), 0);
    EXPECT_TRUE(privateFiles().isEmpty());
}

TEST_F(VideoRendererTest, FailedRendersEndOnceFreeTheirSlotAndLeaveNothingAndTheNextOneRecords)
{
    // Each text must appear in the error. At 601 fps a slot would be 600 / 601 of a unit, which
    // floors to zero; a size of 0 by 0 is refused with the same word as an odd one.
    const std::pair<VideoRendererOptions, const char *> failures[] = {
        {VideoRendererOptions(QSize(65, 36), 42), "even"}, // the writer cannot be made
        {VideoRendererOptions(QSize(64, 36), 0), "frame rate"},
        {VideoRendererOptions(QSize(64, 36), 601), "frame rate"},
        {VideoRendererOptions(QSize(0, 0), 42), "even"},
        {VideoRendererOptions(QSize(65, 37), 42), "even"},
    };
    for (const auto &[options, expected] : failures) {
        Delivery delivery;
        // The stop condition stays false, so the completion can come only from the failure itself.
        renderer.render(
            &fixture.view, options, [] { return false; }, delivery.completion());
        ASSERT_TRUE(waitFor([&] { return delivery.arrived(); }));
        EXPECT_EQ(delivery.calls, 1);
        EXPECT_FALSE(delivery.result->succeeded());
        EXPECT_TRUE(delivery.result->file.isEmpty());
        EXPECT_TRUE(delivery.result->error.contains(QLatin1String(expected))) << delivery.result->error.toStdString();
        EXPECT_EQ(RenderSlots::shared().inFlight(), 0);
        EXPECT_TRUE(privateFiles().isEmpty());
    }
    // A hidden view draws nothing: the render ends when stopped instead of waiting for ever.
    fixture.view.hide();
    {
        bool record = true;
        Delivery delivery;
        renderer.render(
            &fixture.view, VideoRendererOptions(QSize(64, 36), 42), [&record] { return !record; },
            delivery.completion());
        stopNow(record);
        ASSERT_TRUE(waitFor([&] { return delivery.arrived(); }));
        // Ending without a single frame counts as a failure, unlike an early stop on a visible
        // view, which still gives a file.
        EXPECT_FALSE(delivery.result->succeeded());
        EXPECT_TRUE(privateFiles().isEmpty());
    }
    // The last render needs frames again; it shows that the same renderer still records after the
    // failures.
    fixture.view.show();

    bool record = true;
    Delivery sixth;
    renderer.render(
        &fixture.view, VideoRendererOptions(QSize(64, 36), 42), [&record] { return !record; }, sixth.completion());
    runFor(0.1);
    stopNow(record);
    ASSERT_TRUE(waitFor([&] { return sixth.arrived(); }, 60000));
    ASSERT_TRUE(sixth.result->succeeded()) << sixth.result->error.toStdString();
    EXPECT_GE(VideoProbe::of(sixth.result->file.toLocalFile()).frames, 1);
    sixth.cleanUp();
    EXPECT_TRUE(privateFiles().isEmpty());
}

} // namespace
