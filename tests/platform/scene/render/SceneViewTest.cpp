#include "platform/scene/Action.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/SceneDriver.h"
#include "platform/scene/Transaction.h"
#include "platform/scene/render/SceneView.h"

#include "RenderTesting.h"
#include "SceneTimeTesting.h"
#include "tests/support/QtWait.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <vector>

using scene::render::SceneView;

TEST(SceneViewTest, DrawsFramesCallsBackWithTheSceneTimeAndSnapshots)
{
    auto scene = std::make_shared<scene::Scene>();
    scene->background.contents = glm::vec4(0.9f, 0.1f, 0.1f, 1);
    auto geometry = scene::Primitives::box(1, 1, 1);
    auto node = scene::Node::make();
    node->setGeometry(geometry);
    scene->rootNode()->addChild(node);

    SceneView view;
    view.resize(200, 150);
    view.setScene(scene);
    view.setShowsStatistics(true);
    std::vector<double> times;
    const auto token = view.addFrameCallback([&times](double time) { times.push_back(time); });
    view.show();
    ASSERT_TRUE(waitFor([&times] { return !times.empty(); }));
    // Each change draws a frame, told its scene time.
    for (float x : {0.5f, 1.0f}) {
        const std::size_t before = times.size();
        node->setPosition({x, 0, 0});
        ASSERT_TRUE(waitFor([&] { return times.size() > before; }));
    }
    EXPECT_LE(times.front(), times.back());

    const QImage image = view.snapshot();
    ASSERT_EQ(image.size(), QSize(200, 150) * view.devicePixelRatio());
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_GT(corner.red(), 200); // the background
    EXPECT_LT(corner.green(), 120);
}

TEST(SceneViewTest, ItsContextSharesWithTheProcessWideOne)
{
    // What a web page shown later in the window shares textures through.
    SceneView view;
    view.resize(64, 48);
    view.setScene(std::make_shared<scene::Scene>());
    view.show();
    ASSERT_TRUE(waitFor([&view] { return view.context() && view.context()->isValid(); }));
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->thread(), QThread::currentThread());
    EXPECT_TRUE(QOpenGLContext::areSharing(view.context(), shared));
}

TEST(SceneViewTest, DragsTurnThePointOfViewOnlyWithCameraControl)
{
    auto scene = std::make_shared<scene::Scene>();
    auto pointOfView = scene::Node::make("camera");
    pointOfView->setCamera(scene::Camera::make());
    scene->rootNode()->addChild(pointOfView);

    SceneView view;
    view.resize(200, 150);
    view.setScene(scene);
    view.setPointOfView(pointOfView);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const auto drag = [&view] {
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 75));
        QTest::mouseMove(&view, QPoint(140, 75));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(140, 75));
    };
    drag();
    EXPECT_FLOAT_EQ(std::abs(pointOfView->orientation().w), 1.0f);

    view.setAllowsCameraControl(true);
    drag();
    EXPECT_LT(std::abs(pointOfView->orientation().w), 0.99f); // turned about y
}

TEST(SceneViewTest, HitTestsAViewPointFromTheBottomLeft)
{
    auto scene = std::make_shared<scene::Scene>();
    auto pointOfView = scene::Node::make("camera");
    pointOfView->setCamera(scene::Camera::make());
    pointOfView->setPosition({0, 0, 5});
    scene->rootNode()->addChild(pointOfView);
    auto upper = scene::Node::make("upper");
    upper->setGeometry(scene::Primitives::plane(4, 1));
    upper->setPosition({0, 1, 0});
    scene->rootNode()->addChild(upper);

    SceneView view;
    view.resize(200, 200);
    view.setScene(scene);
    view.setPointOfView(pointOfView);

    const auto high = view.hitTest(QPointF(100, 150)); // above the middle: y counts up
    ASSERT_EQ(high.size(), 1u);
    EXPECT_EQ(high.front().node, upper);
    EXPECT_TRUE(view.hitTest(QPointF(100, 50)).empty());
}

namespace {

// A small lit scene with a camera and one box in front of it.
// How many pixels of two images of one size differ in colour.
int differingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    return differing;
}

struct ViewFixture {
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::Node::Ptr camera = scene::Node::make("camera");
    scene::Node::Ptr box = scene::Node::make("box");
    scene::Material::Ptr material = scene::Material::make();

    ViewFixture()
    {
        scene->background.contents = glm::vec4(0.1f, 0.1f, 0.3f, 1);
        camera->setCamera(scene::Camera::make());
        camera->setPosition({0, 0, 4});
        scene->rootNode()->addChild(camera);
        material->lightingModel = scene::LightingModel::constant;
        material->diffuse.contents = glm::vec4(0.9f, 0.1f, 0.1f, 1);
        box->setGeometry(scene::Primitives::box(1, 1, 1));
        box->geometry()->materials = {material};
        scene->rootNode()->addChild(box);
    }

    // The camera adapts its exposure at this speed (both ways).
    void adaptExposure(double speed) const
    {
        scene::Camera &lens = *camera->camera();
        lens.wantsHDR = true;
        lens.wantsExposureAdaptation = true;
        lens.exposureAdaptationBrighteningSpeedFactor = speed;
        lens.exposureAdaptationDarkeningSpeedFactor = speed;
    }

    // A much darker scene, which the exposure opens up to over the next frames.
    void darken() const
    {
        material->diffuse.contents = glm::vec4(0.02f, 0.002f, 0.002f, 1);
        scene->background.contents = glm::vec4(0.002f, 0.002f, 0.006f, 1);
    }
};

// Shows view, 160 x 120, on scene from camera; true once it is exposed and has drawn a frame.
bool showUntilFirstFrame(SceneView &view, const std::shared_ptr<scene::Scene> &scene, const scene::Node::Ptr &camera)
{
    view.resize(160, 120);
    view.setScene(scene);
    view.setPointOfView(camera);
    view.show();
    return QTest::qWaitForWindowExposed(&view) && waitFor([&view] { return view.frameCount() > 0; });
}

} // namespace

TEST(SceneViewTest, AnIdleViewDrawsNoFrameUntilWhatItShowsChanges)
{
    ViewFixture fixture;
    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));
    letTimePass(0.05); // the first frames settle (expose, resize)

    const std::uint64_t idle = view.frameCount();
    QTest::mouseMove(&view, QPoint(20, 20)); // events that change nothing
    QTest::mouseMove(&view, QPoint(60, 40));
    letTimePass(0.3);
    EXPECT_EQ(view.frameCount(), idle);

    // Changes made straight to the graph's objects, with no call to the view, each draw a frame.
    const auto centre = [&view] { return view.snapshot().pixelColor(view.snapshot().rect().center()); };
    ASSERT_GT(centre().red(), 200);
    const struct {
        const char *change;
        std::function<void()> apply;
    } changes[] = {
        {"material colour", [&] { fixture.material->diffuse.contents = glm::vec4(0.1f, 0.9f, 0.1f, 1); }},
        {"node hidden", [&] { fixture.box->setHidden(true); }},
        {"camera moved",
         [&] {
             fixture.camera->setPosition({0, 0, 5});
         }},
        {"background", [&] { fixture.scene->background.contents = glm::vec4(1, 1, 0, 1); }},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.change);
        const std::uint64_t before = view.frameCount();
        change.apply();
        ASSERT_TRUE(waitFor([&] { return view.frameCount() > before; }));
    }
    const QColor shown = centre();
    EXPECT_GT(shown.red(), 200); // the yellow background where the hidden box was
    EXPECT_GT(shown.green(), 200);
}

TEST(SceneViewTest, StartsFramesAtMostOncePerFrameIntervalAndAtOnceAfterAnIdleSpell)
{
    ViewFixture fixture;
    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));
    letTimePass(0.05); // idle for longer than a frame interval

    QElapsedTimer clock;
    clock.start();
    std::vector<std::chrono::nanoseconds> starts;
    const auto token = view.addFrameCallback([&](double) { starts.emplace_back(clock.nsecsElapsed()); });

    // After an idle spell a change draws with the events it posts, without waiting for a timer.
    const std::uint64_t before = view.frameCount();
    fixture.camera->setPosition({0, 0, 5});
    for (int batch = 0; batch < 3 && view.frameCount() == before; ++batch)
        QCoreApplication::processEvents();
    EXPECT_GT(view.frameCount(), before);

    // A change after every batch of events: the many within a frame interval make one frame between them.
    float x = 0;
    while (clock.elapsed() < 300) {
        fixture.box->setPosition({x += 0.001f, 0, 0});
        QCoreApplication::processEvents();
    }
    ASSERT_GE(starts.size(), 3u);
    using namespace std::chrono_literals;
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], view.frameInterval() - 500us) << "frame " << i;
}

TEST(SceneViewTest, DrawsWhileAnActionRunsAndStopsAfterIt)
{
    ViewFixture fixture;
    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));

    std::vector<double> frameTimes;
    const auto token = view.addFrameCallback([&frameTimes](double time) { frameTimes.push_back(time); });
    bool done = false;
    const double start = scene::SceneClock::time();
    fixture.box->runAction(scene::Action::moveBy({0.5f, 0, 0}, 1.0), [&done] { done = true; });
    ASSERT_TRUE(waitFor([&done] { return done; }));
    // A frame along the way, with nothing but the action changing the scene.
    EXPECT_TRUE(std::any_of(frameTimes.begin(), frameTimes.end(),
                            [start](double time) { return time > start && time < start + 1.0; }));

    letTimePass(0.05); // the frame of the end position
    const std::uint64_t after = view.frameCount();
    letTimePass(0.2);
    EXPECT_EQ(view.frameCount(), after);
}

// A recording draws frames once more at a size of its own. Both keep their frame buffers: past the
// first recorded frame neither the view's frames nor the recording's make any anew (a remade 1920 x 1080
// multisampled scene is about 100 MB to allocate and clear, per frame). The recording's go with it,
// without waiting for a frame: the next recording makes them again.
TEST(SceneViewTest, RecordedFramesAndTheViewsOwnKeepTheirFrameBuffersUntilTheRecordingEnds)
{
    ViewFixture fixture;
    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));
    fixture.box->runAction(scene::Action::rotateBy({0, 400, 0}, 1000));

    // What each of the view's frames made (looked at before the next one) and what each recorded frame made.
    std::vector<int> viewMade;
    std::vector<int> recordedMade;
    const auto token = view.addFrameCallback([&](double) { viewMade.push_back(view.statistics().targetsMade); });
    const QObject counting;
    QObject::connect(
        &view, &SceneView::frameRecorded, &counting,
        [&recordedMade](const scene::render::FrameStatistics &drawn) { recordedMade.push_back(drawn.targetsMade); });
    int recorded = 0;
    const auto record = [&] {
        return view.addFrameRecorder({QSize(320, 176),
                                      scene::render::AntialiasingMode::multisampling4X,
                                      [&](QImage, double) { ++recorded; },
                                      {}});
    };
    auto recorder = record();
    ASSERT_TRUE(waitFor([&] { return recorded >= 5; }));
    fixture.box->removeAllActions();
    ASSERT_TRUE(waitFor([&] { return view.isUpToDate() && !view.hasFramesInFlight(); }));
    // The first callback reports the frame before the recording.
    ASSERT_GE(viewMade.size(), 5u);
    for (std::size_t n = 2; n < viewMade.size(); ++n)
        EXPECT_EQ(viewMade[n], 0) << "the view's frame " << n;
    EXPECT_GT(recordedMade[0], 0);
    for (std::size_t n = 1; n < recordedMade.size(); ++n)
        EXPECT_EQ(recordedMade[n], 0) << "the recording's frame " << n;

    const std::uint64_t still = view.frameCount();
    recorder.reset();
    letTimePass(0.05);
    EXPECT_EQ(view.frameCount(), still);
    const std::size_t before = recordedMade.size();
    recorder = record();
    ASSERT_TRUE(waitFor([&] { return view.frameCount() > still; }));
    fixture.box->runAction(scene::Action::rotateBy({0, 400, 0}, 1000));
    ASSERT_TRUE(waitFor([&] { return recordedMade.size() > before; }));
    EXPECT_GT(recordedMade[before], 0);
}

// A recorded frame is drawn a step at a time between the view's frames, which go on meanwhile; the frames
// drawn during one are not recorded, but once it is done the frame drawn last is, so that a recording ends
// on what the view shows.
TEST(SceneViewTest, ARecordingEndsOnTheFrameTheViewDrewLast)
{
    ViewFixture fixture;
    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));
    std::vector<double> viewTimes;
    const auto token = view.addFrameCallback([&viewTimes](double time) { viewTimes.push_back(time); });
    // Large enough that a recorded frame takes several of the view's frames.
    const QSize size(1280, 720);
    QImage last;
    double lastTime = -1;
    const auto recorder = view.addFrameRecorder({size,
                                                 scene::render::AntialiasingMode::multisampling4X,
                                                 [&](QImage bottomFirst, double time) {
                                                     EXPECT_GT(time, lastTime);
                                                     last = std::move(bottomFirst);
                                                     lastTime = time;
                                                 },
                                                 {}});
    bool moved = false;
    fixture.box->runAction(scene::Action::moveBy({0.8f, 0, 0}, 0.4), [&moved] { moved = true; });
    ASSERT_TRUE(waitFor([&] { return moved && view.isUpToDate() && !view.hasFramesInFlight(); }));

    ASSERT_FALSE(viewTimes.empty());
    EXPECT_EQ(lastTime, viewTimes.back());
    const QImage now = view.captureFrame({size, scene::render::AntialiasingMode::multisampling4X, std::nullopt});
    ASSERT_EQ(last.size(), size);
    EXPECT_EQ(differingPixels(now, last.mirrored()), 0);
}

// A recorder whose token goes is told so once the frames drawn for it have all arrived, while another
// recorder of the view records on.
TEST(SceneViewTest, ARecordersEndComesAfterItsLastFrameWhileAnotherRecordsOn)
{
    ViewFixture fixture;
    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));
    fixture.box->runAction(scene::Action::rotateBy({0, 400, 0}, 1000));
    const QSize size(640, 360);
    int firstFrames = 0, secondFrames = 0, firstFramesAtEnd = -1;
    bool ended = false;
    auto first = view.addFrameRecorder({size, scene::render::AntialiasingMode::multisampling4X,
                                        [&](QImage, double) {
                                            EXPECT_FALSE(ended);
                                            ++firstFrames;
                                        },
                                        [&] {
                                            ended = true;
                                            firstFramesAtEnd = firstFrames;
                                        }});
    const auto second = view.addFrameRecorder(
        {size, scene::render::AntialiasingMode::multisampling4X, [&](QImage, double) { ++secondFrames; }, {}});
    ASSERT_TRUE(waitFor([&] { return firstFrames >= 2 && secondFrames >= 2; }));
    first.reset();
    EXPECT_FALSE(ended); // told from the event loop
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(firstFrames, firstFramesAtEnd);
    const int secondSoFar = secondFrames;
    ASSERT_TRUE(waitFor([&] { return secondFrames >= secondSoFar + 2; }));
    EXPECT_EQ(firstFrames, firstFramesAtEnd);
}

TEST(SceneViewTest, AHiddenViewStillCompletesActionsAndTransactionsAtTheirSceneTime)
{
    ViewFixture fixture;
    SceneView view; // never shown
    view.setScene(fixture.scene);
    view.setPointOfView(fixture.camera);

    const double start = scene::SceneClock::time();
    double actionDone = -1, transactionDone = -1;
    fixture.box->runAction(scene::Action::moveTo({2, 0, 0}, 0.25),
                           [&actionDone] { actionDone = scene::SceneClock::time(); });
    scene::Transaction::begin();
    scene::Transaction::setAnimationDuration(0.2);
    scene::Transaction::setCompletionBlock([&transactionDone] { transactionDone = scene::SceneClock::time(); });
    fixture.camera->setPosition({0, 1, 4});
    scene::Transaction::commit();

    ASSERT_TRUE(waitFor([&] { return actionDone >= 0 && transactionDone >= 0; }));
    EXPECT_GE(actionDone, start + 0.25);
    EXPECT_GE(transactionDone, start + 0.2);
    EXPECT_EQ(fixture.box->position(), glm::vec3(2, 0, 0));
    EXPECT_EQ(view.frameCount(), 0u);
}

TEST(SceneViewTest, FrameCallbacksStayUntilTheirTokenGoes)
{
    ViewFixture fixture;
    SceneView view;
    view.resize(120, 90);
    view.setScene(fixture.scene);
    view.setPointOfView(fixture.camera);
    int first = 0, second = 0;
    auto firstToken = view.addFrameCallback([&first](double) { ++first; });
    std::optional<scene::render::FrameCallbackToken> secondToken = view.addFrameCallback([&](double) {
        ++second;
        firstToken.reset(); // removing another callback from inside a call
    });
    view.show();
    ASSERT_TRUE(waitFor([&] { return second > 0; }));
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(firstToken.isActive());

    secondToken.reset();
    const std::uint64_t before = view.frameCount();
    fixture.box->setPosition({0.3f, 0, 0});
    ASSERT_TRUE(waitFor([&] { return view.frameCount() > before; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(SceneViewTest, CapturedFramesEqualTheFrameOnScreen)
{
    ViewFixture fixture;
    auto sun = scene::Light::make(scene::Light::Type::directional);
    sun->castsShadow = true;
    auto sunNode = scene::Node::make();
    sunNode->setLight(sun);
    sunNode->setEulerAngles({-0.7f, 0.4f, 0});
    fixture.scene->rootNode()->addChild(sunNode);
    fixture.material->lightingModel = scene::LightingModel::physicallyBased;

    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));

    const QImage onScreen = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const scene::render::FrameRequest request{onScreen.size(), view.antialiasingMode(), std::nullopt};
    QImage later;
    view.captureFrame(request, [&later](QImage image) { later = std::move(image); });
    const QImage waited = view.captureFrame(request);
    ASSERT_TRUE(waitFor([&later] { return !later.isNull(); }));
    for (const QImage &captured : {waited, later}) {
        ASSERT_EQ(captured.size(), onScreen.size());
        EXPECT_EQ(differingPixels(onScreen, captured), 0);
    }
}

// Frames drawn while the camera moves follow the motion quality (here pushed down as by costly
// frames: no multisampling, 60 % of the size); once the camera is still the view draws once more, at
// full quality, the same picture a capture draws.
TEST(SceneViewTest, MovingFramesDrawAtTheMotionQualityAndTheStillFrameAtFullQuality)
{
    ViewFixture fixture;
    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));
    for (int i = 0; i < 3; ++i)
        view.motionQuality().report(10 * scene::render::MotionQuality::budgetMilliseconds);
    ASSERT_EQ(view.motionQuality().step().scale, 0.6);

    const QSize full = view.size() * view.devicePixelRatio();
    const auto drawn = [&view] { return QSize(view.statistics().width, view.statistics().height); };
    EXPECT_EQ(drawn(), full); // the first frame: nothing moved
    const std::uint64_t before = view.frameCount();
    fixture.camera->setPosition({0.2f, 0, 4});
    ASSERT_TRUE(waitFor([&] { return view.frameCount() > before; }));
    EXPECT_EQ(drawn(), (QSizeF(full) * 0.6).toSize());
    EXPECT_EQ(view.statistics().samples, 1);
    const std::uint64_t movingFrames = view.frameCount();
    QImage moving; // as the view shows it, scaled up
    view.copyFrame(full, [&moving](QImage image) { moving = std::move(image); });
    ASSERT_TRUE(waitFor([&moving] { return !moving.isNull(); }));

    // The still frame may come while the copy is read back.
    ASSERT_TRUE(waitFor([&] { return view.frameCount() > movingFrames; }));
    EXPECT_EQ(drawn(), full);
    EXPECT_EQ(view.statistics().samples, 4); // the view's 4x multisampling, which llvmpipe offers
    const QImage onScreen = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QImage captured = view.captureFrame({onScreen.size(), view.antialiasingMode(), std::nullopt});
    ASSERT_EQ(captured.size(), onScreen.size());
    int differing = 0;
    for (int y = 0; y < onScreen.height(); ++y)
        for (int x = 0; x < onScreen.width(); ++x)
            differing += (onScreen.pixel(x, y) & 0xffffff) != (captured.pixel(x, y) & 0xffffff);
    EXPECT_EQ(differing, 0);

    // The moving frame covers the whole view with the same picture, its edges softer.
    ASSERT_EQ(moving.size(), captured.size());
    int apart = 0;
    for (int y = 0; y < captured.height(); ++y)
        for (int x = 0; x < captured.width(); ++x) {
            const QRgb a = moving.pixel(x, y), b = captured.pixel(x, y);
            apart += std::max(
                         {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))})
                     > 64;
        }
    EXPECT_LT(apart, captured.width() * captured.height() / 50);
}

TEST(SceneViewTest, CopiesShowTheLastFrameDrawnScaledAndDrawNothingOfTheirOwn)
{
    ViewFixture fixture;
    fixture.scene->background.contents = glm::vec4(0.9f, 0.1f, 0.1f, 1);
    SceneView view;
    QImage copy;
    bool arrived = false;
    const auto copyOf = [&](QSize size) {
        arrived = false;
        view.copyFrame(size, [&](QImage image) {
            copy = std::move(image);
            arrived = true;
        });
        return waitFor([&] { return arrived; });
    };
    ASSERT_TRUE(copyOf({40, 30}));
    EXPECT_TRUE(copy.isNull()) << "nothing drawn yet";
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));

    // Green from now on, but the copy is taken before the view draws again: red, at the size asked.
    fixture.scene->background.contents = glm::vec4(0.1f, 0.9f, 0.1f, 1);
    fixture.material->diffuse.contents = glm::vec4(0.1f, 0.9f, 0.1f, 1);
    ASSERT_TRUE(copyOf({40, 30}));
    ASSERT_EQ(copy.size(), QSize(40, 30));
    for (const QPoint at : {QPoint(2, 2), QPoint(20, 15), QPoint(37, 27)}) {
        const QColor colour = copy.pixelColor(at);
        EXPECT_GT(colour.red(), 150) << at.x() << "," << at.y();
        EXPECT_LT(colour.green(), 100) << at.x() << "," << at.y();
    }
}

TEST(SceneViewTest, SnapshotsAtTheViewsAntialiasingCappedAtWhatTheDriverOffers)
{
    // A white square turned on black: its edges are partly covered pixels only when multisampled.
    auto scene = std::make_shared<scene::Scene>();
    scene->background.contents = glm::vec4(0, 0, 0, 1);
    auto camera = scene::Node::make("camera");
    camera->setCamera(scene::Camera::make());
    camera->setPosition({0, 0, 3});
    scene->rootNode()->addChild(camera);
    auto white = scene::Material::make();
    white->lightingModel = scene::LightingModel::constant;
    white->diffuse.contents = glm::vec4(1, 1, 1, 1);
    auto square = scene::Node::make("square");
    square->setGeometry(scene::Primitives::plane(1, 1));
    square->geometry()->materials = {white};
    square->setEulerAngles({0, 0, 0.3f});
    scene->rootNode()->addChild(square);

    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, scene, camera));

    const auto glErrors = [&view] {
        view.makeCurrent();
        std::vector<GLenum> errors;
        for (GLenum error = view.context()->functions()->glGetError(); error != GL_NO_ERROR;
             error = view.context()->functions()->glGetError())
            errors.push_back(error);
        view.doneCurrent();
        return errors;
    };
    glErrors(); // whatever came before
    const struct {
        scene::render::AntialiasingMode mode;
        bool smooth;
    } modes[] = {
        {scene::render::AntialiasingMode::none, false},
        {scene::render::AntialiasingMode::multisampling4X, true},
        // More samples than llvmpipe offers (4): capped, not refused.
        {scene::render::AntialiasingMode::multisampling16X, true},
    };
    for (const auto &[mode, smooth] : modes) {
        SCOPED_TRACE(scene::render::sampleCount(mode));
        view.setAntialiasingMode(mode);
        const QImage image = view.snapshot();
        EXPECT_TRUE(glErrors().empty());
        ASSERT_EQ(image.size(), view.size() * view.devicePixelRatio());
        if (smooth)
            EXPECT_GT(partlyCoveredPixels(image), 40);
        else
            EXPECT_EQ(partlyCoveredPixels(image), 0);
    }
}

TEST(SceneViewTest, DrawsWhileTheExposureAdaptsToAChangeAndStopsOnceItSettles)
{
    ViewFixture fixture;
    fixture.adaptExposure(8);
    SceneView view;
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));

    const auto settles = [&view] {
        for (int i = 0; i < 40; ++i) {
            const std::uint64_t before = view.frameCount();
            letTimePass(0.2);
            if (view.frameCount() == before)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(settles());

    // A much darker scene: the exposure opens up over the next frames, with nothing else moving. The change
    // draws one frame; the adaptation asks for more (how many depends on how much scene time each one takes).
    const std::uint64_t before = view.frameCount();
    fixture.darken();
    ASSERT_TRUE(waitFor([&] { return view.frameCount() > before + 1; }));
    EXPECT_TRUE(settles());
    const QColor centre = view.snapshot().pixelColor(view.snapshot().rect().center());
    EXPECT_GT(centre.red(), 60); // brought up towards middle grey
}

namespace {

// Times the event loop wakes over a spell of the given length with nothing but timers to wake it.
int wakeUpsOver(int milliseconds)
{
    int wakeUps = 0;
    const QMetaObject::Connection counting = QObject::connect(QAbstractEventDispatcher::instance(),
                                                              &QAbstractEventDispatcher::awake, [&] { ++wakeUps; });
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);
    return wakeUps;
}

} // namespace

TEST(SceneViewTest, AViewThatCannotDrawLeavesTheMainThreadAloneWhileItsExposureAdapts)
{
    const struct {
        const char *name;
        std::function<void(SceneView &view, QWidget &window)> stopDrawing;
        std::function<void(SceneView &view, QWidget &window)> drawAgain;
    } cases[] = {
        {"hidden", [](SceneView &view, QWidget &) { view.hide(); }, [](SceneView &view, QWidget &) { view.show(); }},
        // A frame asked for whose paint does not come (as Qt may hold that of a view under an opaque layer).
        {"its paint held", [](SceneView &, QWidget &window) { window.setUpdatesEnabled(false); },
         [](SceneView &, QWidget &window) { window.setUpdatesEnabled(true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture fixture;
        // Slow, so that the exposure is still on its way when the view stops drawing.
        fixture.adaptExposure(0.05);
        QWidget window;
        window.resize(160, 120);
        auto *view = new SceneView(&window);
        view->setGeometry(window.rect());
        view->setScene(fixture.scene);
        view->setPointOfView(fixture.camera);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitFor([view] { return view->frameCount() > 0; }));

        const std::uint64_t before = view->frameCount();
        fixture.darken();
        ASSERT_TRUE(waitFor([&] { return view->frameCount() > before + 2; }));
        ASSERT_GT(wakeUpsOver(200), 5); // frames go on

        c.stopDrawing(*view, window);
        letTimePass(0.1);
        const std::uint64_t stopped = view->frameCount();
        // No frame comes, so nothing steps the scene for one: the loop sleeps. (Stepping for a frame wakes it
        // about 20 times in 300 ms; a loaded machine may still hand it a few late events: 8 were seen with
        // every core busy.)
        EXPECT_LE(wakeUpsOver(300), 10);
        EXPECT_EQ(view->frameCount(), stopped);

        // Drawing again, the view takes up the adaptation where it stood.
        c.drawAgain(*view, window);
        ASSERT_TRUE(waitFor([&] { return view->frameCount() > stopped + 2; }));
    }
}

TEST(SceneViewTest, LightingMapsMadeBetweenFramesLightTheSceneAsMapsMadeWholeDo)
{
    ViewFixture fixture;
    QImage sky(256, 128, QImage::Format_RGB32);
    for (int y = 0; y < sky.height(); ++y)
        for (int x = 0; x < sky.width(); ++x)
            sky.setPixel(x, y, qRgb(x, 2 * y, 255 - x));
    fixture.scene->background.contents = sky;
    fixture.scene->lightingEnvironment.contents = sky;
    fixture.material->lightingModel = scene::LightingModel::physicallyBased;
    fixture.material->roughness.contents = 0.35f;
    fixture.material->metalness.contents = 1.0f;
    fixture.box->setEulerAngles({0.5f, 0.7f, 0});

    SceneView view;
    view.setAntialiasingMode(scene::render::AntialiasingMode::none);
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));
    ASSERT_TRUE(waitFor([&view] { return !view.hasPendingImages(); }));
    const QImage sliced = view.snapshot().convertToFormat(QImage::Format_RGB32);

    scene::render::OffscreenRenderer whole;
    whole.scene = fixture.scene;
    whole.pointOfView = fixture.camera;
    const QImage expected = whole.snapshot(0, sliced.size(), scene::render::AntialiasingMode::none);
    ASSERT_EQ(expected.size(), sliced.size());
    int differing = 0;
    for (int y = 0; y < sliced.height(); ++y)
        for (int x = 0; x < sliced.width(); ++x)
            differing += (expected.pixel(x, y) & 0xffffff) != (sliced.pixel(x, y) & 0xffffff);
    EXPECT_EQ(differing, 0);
    // The box shows the sky's colours, not the clear colour alone.
    const QColor centre = sliced.pixelColor(sliced.rect().center());
    EXPECT_GT(centre.red() + centre.green() + centre.blue(), 60);
}

TEST(SceneViewTest, LargeImagesUploadedBetweenFramesShowWhatWholeUploadsShow)
{
    ViewFixture fixture;
    QImage sky(2048, 1024, QImage::Format_RGB32);
    for (int y = 0; y < sky.height(); ++y)
        for (int x = 0; x < sky.width(); ++x)
            sky.setPixel(x, y, qRgb(x % 256, y % 256, ((x / 8) ^ (y / 8)) % 256));
    fixture.scene->background.contents = sky;

    SceneView view;
    view.setAntialiasingMode(scene::render::AntialiasingMode::none);
    int uploadsInFrames = 0;
    const auto token = view.addFrameCallback([&](double) { uploadsInFrames += view.statistics().textureUploads; });
    ASSERT_TRUE(showUntilFirstFrame(view, fixture.scene, fixture.camera));
    ASSERT_TRUE(waitFor([&view] { return !view.hasPendingImages(); }));
    uploadsInFrames += view.statistics().textureUploads;
    EXPECT_EQ(uploadsInFrames, 0); // every band went in between frames
    const QImage staged = view.snapshot().convertToFormat(QImage::Format_RGB32);

    scene::render::OffscreenRenderer whole;
    whole.scene = fixture.scene;
    whole.pointOfView = fixture.camera;
    const QImage expected = whole.snapshot(0, staged.size(), scene::render::AntialiasingMode::none);
    ASSERT_EQ(expected.size(), staged.size());
    int differing = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < staged.height(); ++y)
        for (int x = 0; x < staged.width(); ++x) {
            differing += (expected.pixel(x, y) & 0xffffff) != (staged.pixel(x, y) & 0xffffff);
            colours.insert(staged.pixel(x, y));
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours.size(), 100u); // the sky, not a plain colour
}
