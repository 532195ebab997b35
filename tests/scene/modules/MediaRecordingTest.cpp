// Records the sample loft through the real hub on a shown view, as the camera drawer does.
#include "scene/modules/MediaModule.h"

#include "HubDoubles.h"

#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/PelmoxSceneCoordinator.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/ModelModule.h"

#include "scene/recording/FileUtil.h"

#include "platform/scene/Action.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/QtWait.h"
#include "tests/support/VideoProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using E = SpatialEventBridge;

// The mean colour of each cell of a grid over the image.
std::vector<QColor> cellMeans(const QImage &image, int columns, int rows)
{
    // One known pixel format, so the channels are read alike whatever format the snapshot and the
    // decoded frame come in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QColor> means;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Whole-number division: a 1920 x 1080 image in 8 columns and 6 rows gives cells of
            // 240 x 180, the last column starting at 1680. Where the size does not divide evenly,
            // some pixels at the edges are left out.
            const QRect cell(column * rgb.width() / columns, row * rgb.height() / rows, rgb.width() / columns,
                             rgb.height() / rows);
            qint64 r = 0, g = 0, b = 0;
            // QRect's bottom() and right() are the last row and column inside the rectangle, hence
            // <= in both loops.
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QRgb pixel = rgb.pixel(x, y);
                    r += qRed(pixel);
                    g += qGreen(pixel);
                    b += qBlue(pixel);
                }
            // The image must have at least as many pixels each way as the grid has cells;
            // otherwise a cell is empty and the division below is by zero.
            const qint64 n = qint64(cell.width()) * cell.height();
            means.emplace_back(int(r / n), int(g / n), int(b / n));
        }
    return means;
}

TEST(MediaRecording, TwoSecondsOfTheSampleLoftWithTheCameraMovingBecomeOneH264FileInTheFolder)
{
    // The private folder outlives a single test, and the check near the end expects it to be
    // empty, so leftovers are removed first.
    QDir(FileUtil::temporaryFolder()).removeRecursively();
    QTemporaryDir work;
    HubEngine engine;
    Spatial::Modules modules;
    modules.model = std::make_unique<ModelModule>();
    modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
    modules.camera = std::make_unique<CameraModule>();
    modules.context = std::make_unique<ContextModule>(QColor(0, 122, 255));
    auto module = std::make_unique<MediaModule>(MediaModule::defaultOptions(),
                                                video::MovieLibrary(work.filePath("Movies")));
    MediaModule *media = module.get();
    modules.media = std::move(module);
    Spatial spatial(std::move(modules));
    spatial.setEngine(&engine);

    // Set before the view is made and kept until the loft has loaded, since this is what makes the
    // view load the sample.
    qputenv("PELMOX_PREVIEW", "1");
    std::unique_ptr<scene::render::SceneView> view(PelmoxSceneCoordinator::makeView(spatial));
    view->resize(240, 135);
    view->show();
    const bool loaded = waitFor([&] { return spatial.boundingBox().has_value(); }, 60000);
    // Cleared before the assertion, which returns from the test on failure and would leave the
    // variable set for the tests that follow.
    qunsetenv("PELMOX_PREVIEW");
    ASSERT_TRUE(loaded);
    // Inside the loft, facing the window wall.
    const glm::quat turn = glm::angleAxis(0.05f, glm::vec3(1, 0, 0));
    // The turn is 0.05 radians about the x axis, a tilt of about 2.9 degrees upwards. The event
    // takes it as a vec4 in the order x, y, z, w.
    spatial.event().send(
        E::SetCamera{PelmoxCameraType::firstPerson, glm::vec3(0, 1.7f, 2), glm::vec4(turn.x, turn.y, turn.z, turn.w)});
    // The entrance, the sky and the material post-processing settle: the view stops drawing, with no image or
    // lighting map still to come (those are made between frames, without drawing).
    const double entrance = scene::SceneClock::time() + 2.0;
    ASSERT_TRUE(waitFor([&] { return scene::SceneClock::time() > entrance; }, 30000));
    // Stillness is measured rather than assumed: every newly drawn frame restarts the timer, and
    // the wait ends after more than 1.5 s without a frame and with no image pending. A scene still
    // changing would make frame 0 differ from the snapshot.
    std::uint64_t seen = view->frameCount();
    QElapsedTimer quiet;
    quiet.start();
    ASSERT_TRUE(waitFor(
        [&] {
            if (view->frameCount() != seen) {
                seen = view->frameCount();
                quiet.restart();
            }
            return quiet.elapsed() > 1500 && !view->hasPendingImages();
        },
        90000));
    ASSERT_TRUE(view->pointOfView());

    // Every frame drawn for the recording after its first finds its meshes, textures and frame buffers on
    // the GPU already.
    int recordingUploads = 0;
    int recordingTargetsMade = 0;
    int recordingDraws = 0;
    // Serves as the context of the connection below. It is declared after the counters and so
    // destroyed before them, which cuts the connection while the references it captured are still
    // valid.
    const QObject counting;
    QObject::connect(view.get(), &scene::render::SceneView::frameRecorded, &counting,
                     [&](const scene::render::FrameStatistics &drawn) {
                         // Uploads are counted from the first recorded frame on, while frame
                         // buffers count only from the second, as the first may make those for the
                         // recording's size.
                         recordingUploads += drawn.meshUploads + drawn.textureUploads;
                         if (++recordingDraws > 1)
                             recordingTargetsMade += drawn.targetsMade;
                     });

    // The reference picture for frame 0, taken at the size of the video while the scene is still.
    const QImage snapshot = view->captureFrame(
        {QSize(1920, 1080), scene::render::AntialiasingMode::multisampling4X, std::nullopt});
    ASSERT_EQ(snapshot.size(), QSize(1920, 1080));
    QSignalSpy saved(media, &MediaModule::recordingSaved);
    QSignalSpy failed(media, &MediaModule::recordingFailed);
    QSignalSpy state(media, &MediaModule::recordingChanged);
    const QString folder = work.filePath("renders");
    ASSERT_TRUE(QDir().mkpath(folder));

    QElapsedTimer wall;
    wall.start();
    const std::uint64_t framesBefore = view->frameCount();
    spatial.event().send(E::RenderVideo{QUrl::fromLocalFile(folder)});
    // The camera moves once the first frame is recorded.
    ASSERT_TRUE(waitFor([&] { return view->frameCount() > framesBefore; }, 30000));
    // Starting the move only after a frame has been drawn keeps frame 0 equal to the snapshot. The
    // move takes 3 s, longer than the recording, so the camera is still under way when it ends.
    view->pointOfView()->runAction(scene::Action::moveBy({1.2f, 0, -0.8f}, 3.0));
    waitFor([&] { return wall.elapsed() >= 2000; }, 5000);
    spatial.event().send(E::EndRecording{});
    // The clock started just before RenderVideo was sent, so this spans command to command. The
    // duration of the file must agree within 0.1 s.
    const double recorded = double(wall.elapsed()) / 1000;
    ASSERT_TRUE(waitFor([&] { return saved.count() + failed.count() > 0; }, 90000));
    ASSERT_EQ(failed.count(), 0) << failed.at(0).at(0).toString().toStdString();
    ASSERT_EQ(saved.count(), 1);
    ASSERT_EQ(state.count(), 2);
    EXPECT_TRUE(state.at(0).at(0).toBool());
    EXPECT_FALSE(state.at(1).at(0).toBool());

    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^PelmoxRender-\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\.mp4$)")
                    .match(files.front())
                    .hasMatch())
        << files.front().toStdString();
    const QString file = QDir(folder).filePath(files.front());
    // The signal carries the full path of the finished file, not the folder that was asked for.
    EXPECT_EQ(saved.at(0).at(0).toString(), file);
    EXPECT_TRUE(QDir(FileUtil::temporaryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_GT(recordingDraws, 0);
    EXPECT_EQ(recordingUploads, 0);
    EXPECT_EQ(recordingTargetsMade, 0);

    const VideoProbe probe = VideoProbe::of(file);
    EXPECT_EQ(probe.codec, "h264");
    EXPECT_EQ(probe.width, 1920);
    EXPECT_EQ(probe.height, 1080);
    EXPECT_EQ(probe.pixelFormat, "yuv420p");
    // The options ask for 42 frames per second, but a frame lasts a whole number of ticks of 1/600
    // s. 600 / 42 is 14.29, taken as 14 ticks, and 600 / 14 is 300/7, about 42.86 frames per
    // second.
    EXPECT_EQ(probe.frameRate, "300/7");
    EXPECT_EQ(probe.timeBase, "1/600");
    EXPECT_NEAR(probe.duration, recorded, 0.1);
    ASSERT_GT(probe.presentationTimes.size(), 3u);
    // Frame 3 starts at 3 x 14 = 42 ticks, or 0.07 s. That this equals the frame rate asked for is
    // a coincidence.
    EXPECT_EQ(probe.presentationTimes[3], 42);

    // Frame 0 is the view's picture: upright, channels in place, colours within 8.
    const QImage first = decodedFrame(file, 0, work.filePath("first.png"));

    ASSERT_EQ(first.size(), snapshot.size());
    const std::vector<QColor> expected = cellMeans(snapshot, 8, 6);
    const std::vector<QColor> actual = cellMeans(first, 8, 6);
    // The picture tells top from bottom and red from blue, so the comparison can see a flip or a swap.
    int upDown = 0;
    int redBlue = 0;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        // The cell in the same column of the row mirrored top to bottom. Cell 10 is row 1, column
        // 2, and its mirror is (5 - 1) * 8 + 2 = 34.
        const QColor &mirrored = expected[(5 - n / 8) * 8 + n % 8];
        upDown = std::max(upDown, std::abs(expected[n].value() - mirrored.value()));
        redBlue = std::max(redBlue, std::abs(expected[n].red() - expected[n].blue()));
    }
    // Both limits are twice the tolerance of 8 used below, so a flipped picture or one with red
    // and blue swapped has at least one cell that fails.
    EXPECT_GT(upDown, 16);
    EXPECT_GT(redBlue, 16);
    // Means over cells are compared instead of pixels, because lossy compression changes single
    // pixels but hardly moves the mean of 43200 of them.
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_NEAR(actual[n].red(), expected[n].red(), 8) << "cell " << n;
        EXPECT_NEAR(actual[n].green(), expected[n].green(), 8) << "cell " << n;
        EXPECT_NEAR(actual[n].blue(), expected[n].blue(), 8) << "cell " << n;
    }
    EXPECT_TRUE(engine.shown().empty());
}

} // namespace
