/*
 * Checks the way of pointer input from a Qt widget through the gesture layer to a gesture target,
 * and on through a view made for the hub to the camera rig in use. The layer tests play synthetic
 * events on a plain widget and compare what a recording target wrote down with literal text. The
 * coordinator tests use real scene views, whose set-up is queued: the modules learn of a view once
 * the event loop has run, so a test has to process events before it looks at them. Time moves by
 * hand there, so changes are read after the clock is advanced.
 */
#include "tests/support/RecordingModule.h"

#include "SyntheticPointer.h"

#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/GestureTarget.h"
#include "scene/PelmoxSceneCoordinator.h"
#include "scene/SceneGestureLayer.h"
#include "scene/ThirdPersonCamera.h"

#include "../platform/scene/SceneTesting.h"

#include "platform/scene/render/SceneView.h"

#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The height decides the expected y values: the layer counts y upwards from the bottom edge, so a
// press at y = 30 is logged as 70. Another height needs other expected texts.
constexpr QSize viewSize{200, 100};

QString point(const QPointF &p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

const char *stateName(GestureState state)
{
    switch (state) {
    case GestureState::began:
        return "began";
    case GestureState::changed:
        return "changed";
    case GestureState::ended:
        return "ended";
    default:
        return "other";
    }
}

// Writes down every gesture it is fed; drags and pinches begin only while allowed.
class GestureLog final : public GestureTarget {
public:
    bool allowDragsAndPinches = true;
    std::vector<std::string> entries;
    // Kept whole beside the text because the entries leave out the velocity, which the velocity
    // test reads from here.
    std::vector<PanGesture> pans;

    bool gestureMayBegin(Kind kind) override { return kind == Kind::click || allowDragsAndPinches; }
    void tap(const ClickGesture &click) override { add(QStringLiteral("tap %1").arg(point(click.location))); }
    void doubleTap(const ClickGesture &click) override
    {
        add(QStringLiteral("doubleTap %1").arg(point(click.location)));
    }
    void pan(const PanGesture &pan) override
    {
        pans.push_back(pan);
        add(QStringLiteral("pan %1 at %2 by %3")
                .arg(stateName(pan.state), point(pan.location), point(pan.translation)));
    }
    void pinch(MagnificationGesture &pinch) override
    {
        add(QStringLiteral("pinch %1 %2").arg(stateName(pinch.state)).arg(pinch.magnification));
    }
    void scroll(const ScrollDelta &delta) override { add(QStringLiteral("scroll %1").arg(point({delta.x, delta.y}))); }

private:
    void add(const QString &entry) { entries.push_back(entry.toStdString()); }
};

// One row of the table. The log must equal the expected entries in full, in number and order, so
// an empty list states that nothing at all was delivered.
struct GestureCase {
    const char *what;
    bool allowDragsAndPinches;
    std::function<void(const SyntheticPointer &)> input;
    std::vector<std::string> expected;
};

TEST(SceneGestureLayer, MapsPointerInputToGesturesWithYUp)
{
    const int dragDistance = QApplication::startDragDistance();
    // Integer division keeps this whole, so int() loses nothing in the expected text. With a drag
    // distance of 10 it is 5: the pointer goes from 10 to 15, which is still a click, and the tap
    // is logged where the button was let go, at 15,90.
    const double under = dragDistance / 2;
    const std::vector<GestureCase> cases = {
        {"click",
         true,
         [&](const SyntheticPointer &p) {
             p.press({10, 10});
             p.move({10 + under, 10});
             p.release({10 + under, 10});
         },
         {"tap " + std::to_string(int(10 + under)) + ",90"}},
        {"double click: one tap, one double tap",
         true,
         [](const SyntheticPointer &p) {
             p.doubleClick({20, 30});
         },
         {"tap 20,70", "doubleTap 20,70"}},
        {"a double-click event alone: the tap first",
         true,
         [](const SyntheticPointer &p) {
             p.doubleClickEvent({20, 30});
             p.release({20, 30});
         },
         {"tap 20,70", "doubleTap 20,70"}},
        {"two double clicks: a tap before each double tap",
         true,
         [](const SyntheticPointer &p) {
             p.doubleClick({20, 30});
             p.doubleClick({40, 30});
         },
         {"tap 20,70", "doubleTap 20,70", "tap 40,70", "doubleTap 40,70"}},
        {"click withheld from no one",
         false,
         [](const SyntheticPointer &p) {
             p.click({20, 30});
         },
         {"tap 20,70"}},
        {"right button",
         true,
         [](const SyntheticPointer &p) {
             p.press({20, 30}, Qt::RightButton);
             p.release({20, 30}, Qt::RightButton);
         },
         {}},
        {"drag up: y translation positive",
         true,
         [&](const SyntheticPointer &p) {
             p.press({50, 80});
             // Moving by exactly the drag distance is enough to begin. With 10 the pointer is at y
             // = 70, which is 30 from the bottom, the 20 + 10 expected below. The translation
             // counts from the press, not from where the drag was recognised, so the next move
             // gives the full 60.
             p.move({50, 80.0 - dragDistance});
             p.move({50, 20});
             p.release({50, 20});
         },
         {"pan began at 50," + std::to_string(20 + dragDistance) + " by 0," + std::to_string(dragDistance),
          "pan changed at 50,80 by 0,60", "pan ended at 50,80 by 0,60"}},
        {"drag right",
         true,
         [&](const SyntheticPointer &p) {
             p.press({10, 50});
             p.move({40, 50});
             p.release({40, 50});
         },
         {"pan began at 40,50 by 30,0", "pan ended at 40,50 by 30,0"}},
        {"drag withheld, and no tap either",
         false,
         [](const SyntheticPointer &p) {
             p.press({50, 80});
             p.move({50, 20});
             p.release({50, 20});
         },
         {}},
        {"wheel notches",
         true,
         [](const SyntheticPointer &p) {
             // Qt reports 120 for one ordinary notch, and the target gets notches: -240 becomes
             // -2, and 60 becomes 0.5, so part of a notch is passed on and not rounded away.
             p.wheel({0, 120});
             p.wheel({0, -240});
             p.wheel({60, 0});
         },
         {"scroll 0,1", "scroll 0,-2", "scroll 0.5,0"}},
        {"wheel is never withheld",
         false,
         [](const SyntheticPointer &p) {
             p.wheel({0, 120});
         },
         {"scroll 0,1"}},
        {"ctrl + wheel pinches 0.1 a notch",
         true,
         [](const SyntheticPointer &p) {
             // Each wheel event is a pinch of its own measured from 1: one notch up gives 1 + 0.1,
             // two down give 1 - 0.2. All come as changed, with no began before them, so a target
             // can't rely on a began to prepare itself.
             p.wheel({0, 120}, Qt::ControlModifier);
             p.wheel({0, -120}, Qt::ControlModifier);
             p.wheel({0, -240}, Qt::ControlModifier);
         },
         {"pinch changed 1.1", "pinch changed 0.9", "pinch changed 0.8"}},
        {"ctrl + wheel withheld",
         false,
         [](const SyntheticPointer &p) {
             p.wheel({0, 120}, Qt::ControlModifier);
         },
         {}},
        {"native zoom: 1 + value since the last delivery",
         true,
         [](const SyntheticPointer &p) {
             // The begin event delivers nothing by itself; the first zoom value carries the began
             // state, so five events give four entries. Values don't add up from one delivery to
             // the next, and the end reports 1, meaning no further change.
             p.zoom(Qt::BeginNativeGesture);
             p.zoom(Qt::ZoomNativeGesture, 0.1);
             p.zoom(Qt::ZoomNativeGesture, 0.05);
             p.zoom(Qt::ZoomNativeGesture, -0.2);
             p.zoom(Qt::EndNativeGesture);
         },
         {"pinch began 1.1", "pinch changed 1.05", "pinch changed 0.8", "pinch ended 1"}},
        {"native zoom withheld",
         false,
         [](const SyntheticPointer &p) {
             p.zoom(Qt::BeginNativeGesture);
             p.zoom(Qt::ZoomNativeGesture, 0.1);
             p.zoom(Qt::EndNativeGesture);
         },
         {}},
    };
    for (const GestureCase &gestureCase : cases) {
        SCOPED_TRACE(gestureCase.what);
        QWidget view;
        view.resize(viewSize);
        GestureLog log;
        log.allowDragsAndPinches = gestureCase.allowDragsAndPinches;
        // New objects for each row keep an unfinished gesture from reaching the next one. The
        // layer is made last and so destroyed first, while the view and the log it was given still
        // exist.
        SceneGestureLayer layer(&view, log);
        gestureCase.input(SyntheticPointer{&view});
        EXPECT_EQ(log.entries, gestureCase.expected);
    }
}

TEST(SceneGestureLayer, DragVelocityFollowsThePointerWithYUp)
{
    QWidget view;
    view.resize(viewSize);
    GestureLog log;
    SceneGestureLayer layer(&view, log);
    const SyntheticPointer pointer{&view};
    pointer.press({100, 90});
    // The moves follow each other without a wait, so the speed depends on the machine. The checks
    // below fix only the direction: x is exactly 0, and y, which grows upwards, is not negative.
    for (int y = 80; y >= 10; y -= 10) {
        std::this_thread::yield();
        pointer.move({100, double(y)});
    }
    pointer.release({100, 10});
    ASSERT_FALSE(log.pans.empty());
    for (const PanGesture &pan : log.pans) {
        EXPECT_EQ(pan.velocity.x(), 0);
        EXPECT_GE(pan.velocity.y(), 0);
    }
}

// The real camera module behind a view made for the hub; the other seven slots record.
class SceneCoordinatorTest : public SceneClockTest {
protected:
    void SetUp() override
    {
        SceneClockTest::SetUp();
        Spatial::Modules modules = recordingModules(log, scheduler);
        auto module = std::make_unique<CameraModule>();
        // The hub takes ownership of the module, so a plain pointer is kept for the tests. It is
        // valid only while this hub lives; a test that replaces or resets spatial must not use it
        // afterwards.
        camera = module.get();
        modules.camera = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
    }

    scene::render::SceneView *makeView()
    {
        auto *view = PelmoxSceneCoordinator::makeView(*spatial);
        views.emplace_back(view);
        view->resize(viewSize);
        return view;
    }

    std::vector<std::string> calls() const
    {
        std::vector<std::string> names;
        for (const auto &[what, thread] : log.calls())
            names.push_back(what);
        return names;
    }

    void switchTo(PelmoxCameraType type)
    {
        // The event is handled when the loop runs. The clock moves on only after that, so that
        // time passes for the new rig before a test reads or changes it.
        spatial->event().send(SpatialEventBridge::SetCamera{type, std::nullopt, std::nullopt});
        QCoreApplication::processEvents();
        clock->advance(1);
    }

    // The order of these members matters: they are destroyed from last to first, so the views go
    // before the hub, and the hub with its modules before the scheduler and the log those modules
    // were given.
    DeliveryLog log;
    ManualScheduler scheduler;
    CameraModule *camera = nullptr;
    std::unique_ptr<Spatial> spatial;
    std::vector<std::unique_ptr<scene::render::SceneView>> views;
};

TEST_F(SceneCoordinatorTest, ModulesAreSetUpOnTheMainThreadAfterTheViewIsMadeAndAgainForEachView)
{
    scene::render::SceneView *first = makeView();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(camera->view(), nullptr);
    QCoreApplication::processEvents();

    // Each module is torn down right before its own set-up, even for the first view, so seven
    // recording modules give 14 entries.
    std::vector<std::string> oneRound;
    // The real camera module (third in order) records nothing.
    for (const char *name : {"model", "environment", "context", "materials", "asset", "media", "tour"}) {
        oneRound.push_back(std::string("teardown ") + name);
        oneRound.push_back(std::string("setup ") + name);
    }
    EXPECT_EQ(calls(), oneRound);
    for (const auto &[what, thread] : log.calls())
        EXPECT_EQ(thread, std::this_thread::get_id()) << what;
    EXPECT_EQ(camera->view(), first);
    EXPECT_FALSE(first->allowsCameraControl());
    EXPECT_TRUE(first->defaultCameraController().inertiaEnabled);
    ASSERT_TRUE(first->scene());
    EXPECT_TRUE(first->scene()->rootNode());

    log.clear();
    scene::render::SceneView *second = makeView();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls(), oneRound);
    EXPECT_EQ(camera->view(), second);
}

TEST_F(SceneCoordinatorTest, AllEightModulesAreSetUpInTheHubsOrderAfterTheViewIsMade)
{
    // Replacing the hub destroys the one from SetUp with its camera module. A recording module now
    // fills that slot too, so the camera's place, third, can be checked.
    spatial = std::make_unique<Spatial>(recordingModules(log, scheduler));
    makeView();
    EXPECT_TRUE(calls().empty());
    QCoreApplication::processEvents();
    std::vector<std::string> expected;
    for (const char *name : {"model", "environment", "camera", "context", "materials", "asset", "media", "tour"}) {
        expected.push_back(std::string("teardown ") + name);
        expected.push_back(std::string("setup ") + name);
    }
    EXPECT_EQ(calls(), expected);
}

TEST_F(SceneCoordinatorTest, AHubWithOnlyTheCameraAndContextModulesRuns)
{
    // The other six slots stay empty, so set-up, gestures and events all have to work without
    // them.
    Spatial::Modules modules;
    auto module = std::make_unique<CameraModule>();
    CameraModule *onlyCamera = module.get();
    modules.camera = std::move(module);
    auto context = std::make_unique<ContextModule>(QColor(Qt::blue), scheduler);
    ContextModule *onlyContext = context.get();
    modules.context = std::move(context);
    spatial = std::make_unique<Spatial>(std::move(modules));
    scene::render::SceneView *view = makeView();
    QCoreApplication::processEvents();
    ASSERT_EQ(onlyCamera->view(), view);
    EXPECT_EQ(onlyContext->boundsNode()->parent(), view->scene()->rootNode());

    const SyntheticPointer pointer{view};
    pointer.doubleClick({100, 90});
    pointer.wheel({0, 120});
    spatial->event().send(SpatialEventBridge::ShowStatistics{});
    spatial->event().send(SpatialEventBridge::BeginLoading{});
    QCoreApplication::processEvents();
    EXPECT_EQ(spatial->graph().cameraType, PelmoxCameraType::firstPerson);
    EXPECT_TRUE(view->showsStatistics());
    EXPECT_TRUE(spatial->loading());
}

TEST_F(SceneCoordinatorTest, WheelAndPinchesReachTheCurrentRig)
{
    scene::render::SceneView *view = makeView();
    QCoreApplication::processEvents();
    const SyntheticPointer pointer{view};

    switchTo(PelmoxCameraType::thirdPerson);
    auto thirdPerson = std::dynamic_pointer_cast<ThirdPersonCamera>(camera->rig(PelmoxCameraType::thirdPerson));
    ASSERT_TRUE(thirdPerson);
    const float z = thirdPerson->z();
    pointer.wheel({0, 120});
    EXPECT_FLOAT_EQ(thirdPerson->z(), z + 0.5f);

    switchTo(PelmoxCameraType::firstPerson);
    const scene::Camera::Ptr lens = camera->rig(PelmoxCameraType::firstPerson)->lens();
    struct Pinch {
        const char *what;
        std::function<void()> input;
        double fieldOfView; // from 75
    };
    // The results follow 75 × (2 - magnification): 1.1 gives 67.5 and 0.9 gives 82.5, whereas
    // dividing by the magnification would give 68.2 and 83.3. In the native zoom the closing pinch
    // of 1 leaves 67.5 as it is.
    const Pinch pinches[] = {
        {"ctrl + wheel up",
         [&] {
             pointer.wheel({0, 120}, Qt::ControlModifier);
         },
         67.5},
        {"ctrl + wheel down",
         [&] {
             pointer.wheel({0, -120}, Qt::ControlModifier);
         },
         82.5},
        {"native zoom",
         [&] {
             pointer.zoom(Qt::BeginNativeGesture);
             pointer.zoom(Qt::ZoomNativeGesture, 0.1);
             pointer.zoom(Qt::EndNativeGesture);
         },
         67.5},
    };
    for (const Pinch &pinch : pinches) {
        SCOPED_TRACE(pinch.what);
        // Set back for each input, or the pinches would compound: a second 1.1 would start from
        // 67.5.
        lens->fieldOfView = scene::AnimatableValue<double>(75);
        pinch.input();
        clock->advance(1);
        EXPECT_NEAR(lens->fieldOfView.value(), pinch.fieldOfView, 1e-9);

        // While the rig leaves gestures to the view, pinches never reach it.
        camera->currentCamera()->setCustomGestures(false);
        lens->fieldOfView = scene::AnimatableValue<double>(75);
        pinch.input();
        clock->advance(1);
        EXPECT_EQ(lens->fieldOfView.value(), 75);
        camera->currentCamera()->setCustomGestures(true);
    }
}

TEST_F(SceneCoordinatorTest, GesturesAfterTheHubIsGoneDoNothing)
{
    scene::render::SceneView *view = makeView();
    QCoreApplication::processEvents();
    // The view outlives the hub here, as views still holds it. Each kind of input is then played
    // once, and getting to the end without a crash is the whole result.
    spatial.reset();
    const SyntheticPointer pointer{view};
    pointer.doubleClick({100, 50});
    pointer.press({100, 90});
    pointer.move({100, 10});
    pointer.release({100, 10});
    pointer.wheel({0, 120});
    pointer.wheel({0, 120}, Qt::ControlModifier);
    pointer.zoom(Qt::BeginNativeGesture);
    pointer.zoom(Qt::ZoomNativeGesture, 0.1);
    pointer.zoom(Qt::EndNativeGesture);
    SUCCEED();
}

TEST_F(SceneCoordinatorTest, AViewGoneBeforeSetUpSetsNothingUpAndItsCoordinatorSaysGoodbyeOnce)
{
    StdoutCapture output;
    // The capture has to be running before the view goes, since that is when the goodbye is
    // printed. The view is destroyed while its set-up is still queued, and the loop run afterwards
    // must not act on it. Comparing the whole output also catches a second goodbye.
    views.emplace_back(PelmoxSceneCoordinator::makeView(*spatial));
    views.clear();
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(output.text(), "Deinit coordinator\n");
}

} // namespace
