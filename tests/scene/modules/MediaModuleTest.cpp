/*
 * Drives a media module through a real hub by sending it RenderVideo and EndRecording events, then
 * judges it by what comes out. Signal spies catch whether a recording was saved or failed and when
 * the recording state changed, the hub's engine double keeps the notifications shown, and the
 * folders on disk tell where the video ended up. A video can end in the folder asked for, in the
 * Movies folder or in the private temporary folder, and the failure table checks which of them
 * holds it. Each test builds its hub through make(), which also empties the private folder, so it
 * must run before anything is recorded.
 */
#include "scene/modules/MediaModule.h"

#include "HubDoubles.h"

#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/PelmoxSceneCoordinator.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/ModelModule.h"

#include "scene/recording/FileUtil.h"
#include "scene/recording/RenderSlots.h"

#include "platform/scene/Action.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/SceneView.h"

#include "tests/scene/recording/RecordedScene.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/VideoProbe.h"
#include "tests/support/WriteFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using E = SpatialEventBridge;

// Anchored at both ends, so a name with a prefix or a suffix after .mp4 does not match. It has the
// shape that MediaModule::fileName gives: UTC time, three digits of milliseconds and a Z.
const QRegularExpression savedName(R"(^PelmoxRender-\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\.mp4$)");

// Lists hidden and system files too, so that a leftover with a dot in front of its name is counted
// as well. It looks at the top level only, and a folder that does not exist gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// This folder belongs to the process and not to one test, which is why make() removes it before
// each hub is built.
QStringList privateFiles()
{
    return filesIn(FileUtil::temporaryFolder());
}

// The media module of a hub, set up on a shown view of a small scene, recording at a small size; the
// Movies folder is one of the test's own.
class MediaModuleTest : public ::testing::Test {
protected:
    // The order matters: the view is shown before the modules are set up on it, and the spies come
    // last because they need the module and should count only what the test itself causes.
    void make(VideoRendererOptions options, QString movies)
    {
        QDir(FileUtil::temporaryFolder()).removeRecursively();
        Spatial::Modules modules;
        auto module = std::make_unique<MediaModule>(std::move(options), video::MovieLibrary(std::move(movies)));
        // The plain pointer is taken before the move, as the unique_ptr is empty afterwards. The
        // hub owns the module from then on.
        media = module.get();
        modules.media = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
        spatial->setEngine(&engine);
        ASSERT_TRUE(fixture.shown());
        spatial->setUpModules(&fixture.view);
        saved = std::make_unique<QSignalSpy>(media, &MediaModule::recordingSaved);
        failed = std::make_unique<QSignalSpy>(media, &MediaModule::recordingFailed);
        state = std::make_unique<QSignalSpy>(media, &MediaModule::recordingChanged);
    }
    void SetUp() override { make(VideoRendererOptions(QSize(96, 54), 42), work.filePath("Movies")); }

    // Records for a span of scene time and then ends the recording. The wait is capped in wall
    // time, at 5200 ms for 0.2 s, so a scene clock that stands still cannot hang the test;
    // EndRecording is sent either way.
    void record(const QString &folder, double seconds)
    {
        spatial->event().send(E::RenderVideo{QUrl::fromLocalFile(folder)});
        const double until = scene::SceneClock::time() + seconds;
        waitFor([until] { return scene::SceneClock::time() >= until; }, int(seconds * 1000) + 5000);
        spatial->event().send(E::EndRecording{});
    }
    // Counts saves and failures together, so a test that hopes for a save also stops waiting when
    // a failure arrives. The caller must then check which of the two it got.
    bool outcome(int count = 1) const
    {
        return waitFor([&] { return saved->count() + failed->count() >= count; }, 60000);
    }
    // The recordingChanged values in the order they were sent; one whole recording reads {true,
    // false}.
    std::vector<bool> states() const
    {
        std::vector<bool> out;
        for (const QList<QVariant> &signal : *state)
            out.push_back(signal.at(0).toBool());
        return out;
    }

    // Members are destroyed from the bottom up: the spies first, then the hub with its module, and
    // only then the view, the engine and the folder that the hub was using.
    QTemporaryDir work;
    HubEngine engine;
    RecordedScene fixture;
    // Borrowed from the hub, so it is valid only as long as spatial is.
    MediaModule *media = nullptr;
    std::unique_ptr<Spatial> spatial;
    std::unique_ptr<QSignalSpy> saved;
    std::unique_ptr<QSignalSpy> failed;
    std::unique_ptr<QSignalSpy> state;
};

TEST_F(MediaModuleTest, ServesTheTwoRecordingCommandsWithTheDefaultOptions)
{
    const VideoRendererOptions defaults = MediaModule::defaultOptions();
    EXPECT_EQ(defaults.videoSize, QSize(1920, 1080));
    EXPECT_EQ(defaults.fps, 42);
    EXPECT_FALSE(defaults.sceneDuration);
    EXPECT_FALSE(defaults.overlayImage.isNull()) << "the overlay image ships with the application";
    // The time is given at one hour east of UTC, so 16:04:05.123 has to come out as 15:04:05.123Z.
    // A local time written unconverted would fail here.
    EXPECT_EQ(MediaModule::fileName(QDateTime(QDate(2026, 3, 4), QTime(16, 4, 5, 123), QTimeZone(3600))),
              "PelmoxRender-2026-03-04T15:04:05.123Z.mp4");

    StdoutCapture out;
    // Nothing is being recorded, so the command prints its line and leaves the state signal and
    // the notifications untouched.
    spatial->event().send(E::EndRecording{});
    EXPECT_EQ(out.text(), "Ending recording\n");
    EXPECT_EQ(state->count(), 0);
    EXPECT_TRUE(engine.shown().empty());
}

TEST_F(MediaModuleTest, RenderVideoWithoutAViewOrSceneTellsTheUserAndRecordsNothing)
{
    const QString folder = work.filePath("out");
    QDir().mkpath(folder);
    // Holding the scene here keeps it alive while the view has none, so that it can be put back.
    const std::shared_ptr<scene::Scene> shown = fixture.view.scene();
    fixture.view.setScene(nullptr);
    spatial->event().send(E::RenderVideo{QUrl::fromLocalFile(folder)});
    fixture.view.setScene(shown);
    // The second way to have nothing to record: the scene is back, but the modules no longer have
    // a view.
    spatial->setUpModules(nullptr);
    StdoutCapture out;
    spatial->event().send(E::RenderVideo{QUrl::fromLocalFile(folder)});
    EXPECT_NE(out.text().find("Starting video render\n"), std::string::npos);

    ASSERT_EQ(engine.shown().size(), 2u);
    for (const NotificationItem &item : engine.shown()) {
        EXPECT_EQ(item.headline, "Recording Error");
        EXPECT_EQ(item.message, "There is no scene on screen to record.");
        EXPECT_EQ(item.notificationType, NotificationItem::NotificationType::error);
    }
    // Both attempts report a failure without any state change, so listeners are not told of a
    // recording that did not begin.
    EXPECT_EQ(failed->count(), 2);
    EXPECT_EQ(state->count(), 0);
    EXPECT_TRUE(filesIn(folder).isEmpty());
    EXPECT_EQ(RenderSlots::shared().inFlight(), 0);
}

// One way for a recording to fail, with the place where the video must be found afterwards. With
// both flags false no video is left in either folder.
struct FailureCase {
    const char *name;
    // Makes the destination and answers it, with the Movies folder to use.
    std::function<QString(const QString &work, QString &movies)> arrange;
    // Without a value the test uses 96 x 54 at 42 frames per second.
    std::optional<VideoRendererOptions> options;
    bool fullDisk = false;
    const char *message;      // in the notification
    bool inMovies = false;    // the video then lies in the Movies folder
    bool leftPrivate = false; // the video then stays in the private folder
};

class MediaModuleFailures : public MediaModuleTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    // Left empty because each case first arranges its folders and picks its options; the test body
    // calls make() after that.
    void SetUp() override {}
};

TEST_P(MediaModuleFailures, EachEndsInOneFailureWithAFreedSlotNoPartialFileAndANotification)
{
    const FailureCase &c = GetParam();
    QString movies = work.filePath("Movies");
    const QString destination = c.arrange(work.path(), movies);
    make(c.options.value_or(VideoRendererOptions(QSize(96, 54), 42)), movies);

    if (c.fullDisk) {
        // The limit of 4096 bytes lasts until the end of this block, so it covers the whole
        // recording. No EndRecording is sent here: the failed write alone has to finish it.
        const FileSizeLimit limit(4 * 1024);
        fixture.spin();
        spatial->event().send(E::RenderVideo{QUrl::fromLocalFile(destination)});
        ASSERT_TRUE(outcome()) << "a full disk ends the recording by itself";
        fixture.box->removeAllActions();
    } else {
        record(destination, 0.2);
        ASSERT_TRUE(outcome());
    }
    // Lets work already queued on the main thread run before counting, so that a second report
    // would show up in the counts below.
    drainMainThread();
    EXPECT_EQ(saved->count(), 0);
    ASSERT_EQ(failed->count(), 1);
    ASSERT_EQ(engine.shown().size(), 1u);
    const NotificationItem notice = engine.shown().front();
    EXPECT_EQ(notice.headline, "Recording Error");
    EXPECT_EQ(notice.message, failed->at(0).at(0).toString());
    EXPECT_TRUE(notice.message.contains(QLatin1String(c.message))) << notice.message.toStdString();
    EXPECT_EQ(states(), (std::vector<bool>{true, false}));
    EXPECT_EQ(RenderSlots::shared().inFlight(), 0);
    // Some cases name a destination that does not exist, and then there is no folder to look into.
    if (QFileInfo(destination).isDir()) {
        EXPECT_TRUE(filesIn(destination).isEmpty()) << filesIn(destination).join(' ').toStdString();
    }

    // In the last case Movies is a plain file, so it is not listed and counts as holding no video.
    const QStringList inMovies = QFileInfo(movies).isDir() ? filesIn(movies) : QStringList();
    EXPECT_EQ(inMovies.size(), c.inMovies ? 1 : 0);
    if (c.inMovies) {
        EXPECT_TRUE(savedName.match(inMovies.value(0)).hasMatch()) << inMovies.value(0).toStdString();
        EXPECT_TRUE(
            notice.message.startsWith(QStringLiteral("The video is in %1 as %2: ").arg(movies, inMovies.value(0))))
            << notice.message.toStdString();
        // A fallback copy must be a playable video, not just a file with the right name.
        EXPECT_GE(VideoProbe::of(QDir(movies).filePath(inMovies.value(0))).frames, 1);
    }
    const QStringList left = privateFiles();
    EXPECT_EQ(left.size(), c.leftPrivate ? 1 : 0) << left.join(' ').toStdString();
    if (c.leftPrivate) {
        // When the video stays in the private folder, the message is how the user learns its full
        // path.
        EXPECT_TRUE(notice.message.contains(QDir(FileUtil::temporaryFolder()).filePath(left.value(0))))
            << notice.message.toStdString();
    }
}

// The values after the options are fullDisk, message, inMovies and leftPrivate. The first case
// uses an odd width, 97, which 4:2:0 video cannot halve for its colour planes.
INSTANTIATE_TEST_SUITE_P(
    Faults, MediaModuleFailures,
    ::testing::Values(
        FailureCase{"WriterCannotBeMade", [](const QString &work, QString &) { return QDir(work).filePath("out"); },
                    VideoRendererOptions(QSize(97, 54), 42), false, "could not be recorded", false, false},
        FailureCase{"FullDiskMidRecording", [](const QString &work, QString &) { return QDir(work).filePath("out"); },
                    VideoRendererOptions(QSize(320, 180), 42), true, "File too large", false, false},
        FailureCase{"DestinationMissing", [](const QString &work, QString &) { return QDir(work).filePath("missing"); },
                    std::nullopt, false, "refused it (No such file or directory)", true, false},
        // No one may write there, root included (a mode does not stop root).
        FailureCase{"DestinationReadOnly", [](const QString &, QString &) { return QStringLiteral("/sys"); },
                    std::nullopt, false, "/sys refused it (Permission denied)", true, false},
        FailureCase{"DestinationAndMoviesFolderUnusable",
                    [](const QString &work, QString &movies) {
                        movies = QDir(work).filePath("Movies");
                        // A plain file at this path means that no folder can be made there. With
                        // the destination missing as well, both places refuse the video and it
                        // stays private.
                        writeFile(movies, "a file where the folder should be");
                        return QDir(work).filePath("missing");
                    },
                    std::nullopt, false, "The video is still in", false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MediaModuleTest, SeveralRecordingsRunAtOnceAndOneEndRecordingStopsThemAll)
{
    const QString folder = work.filePath("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    spatial->event().send(E::RenderVideo{QUrl::fromLocalFile(folder)});
    EXPECT_TRUE(media->isRecording());
    // Ended right after it started: still a playable file of at least one frame.
    spatial->event().send(E::RenderVideo{QUrl::fromLocalFile(folder)});
    spatial->event().send(E::EndRecording{});
    EXPECT_FALSE(media->isRecording());
    ASSERT_TRUE(outcome(2));
    ASSERT_EQ(saved->count(), 2) << (failed->isEmpty() ? "" : failed->at(0).at(0).toString().toStdString());
    // Two recordings give one pair of changes: the state follows whether anything is being
    // recorded, not each recording.
    EXPECT_EQ(states(), (std::vector<bool>{true, false}));
    const QStringList files = filesIn(folder);
    // Two files also show that recordings started right after each other do not take the same
    // name.
    ASSERT_EQ(files.size(), 2);
    for (const QString &name : files) {
        EXPECT_TRUE(savedName.match(name).hasMatch()) << name.toStdString();
        EXPECT_GE(VideoProbe::of(QDir(folder).filePath(name)).frames, 1);
    }
    EXPECT_TRUE(privateFiles().isEmpty());
    EXPECT_TRUE(engine.shown().empty()) << "the camera drawer tells of a saved file, not this module";
}

} // namespace
