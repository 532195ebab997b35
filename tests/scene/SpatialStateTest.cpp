/*
 * Exercises the state held by Spatial without a view: its starting values, the coupling between
 * mode and drawer, the changed signal, the preview catalogue, module lookup and the pending tour
 * stop. The fixture makes a new hub from recording modules for each test, and the table-driven
 * tests make a further hub for each row. Announcements are counted with a QSignalSpy, which sees
 * only signals emitted after it is attached, so its position in a test decides what is counted.
 */
#include "tests/support/RecordingModule.h"
#include "tests/support/ManualScheduler.h"

#include "scene/InertModule.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using Mode = Spatial::Mode;

namespace {

class SpatialState : public ::testing::Test {
protected:
    // The log and scheduler come before spatial because its initialiser uses both. Members are
    // destroyed in reverse order, so they also outlive the modules made from them.
    DeliveryLog log;
    ManualScheduler scheduler;
    Spatial spatial{recordingModules(log, scheduler)};
};

// One row of the coupling table. Only act is counted: arrange runs before the spy is attached, so
// announcements leaves out whatever the set-up emitted.
struct CouplingCase {
    const char *name;
    std::function<void(Spatial &)> arrange;
    std::function<void(Spatial &)> act;
    Mode mode;
    BottomSheetMode drawer;
    int announcements;
};

} // namespace

TEST_F(SpatialState, StartsEmptyWithNoModeAndAClosedDrawer)
{
    EXPECT_EQ(spatial.mode(), Mode::none);
    EXPECT_EQ(spatial.drawerMode(), BottomSheetMode::closed);
    EXPECT_FALSE(spatial.tour());
    EXPECT_FALSE(spatial.boundingBox());
    EXPECT_FALSE(spatial.originOffset());
    EXPECT_FALSE(spatial.loading());
    EXPECT_FALSE(spatial.skyboxGroups());
    EXPECT_FALSE(spatial.furnitureGroups());
    EXPECT_FALSE(spatial.materialGroups());
    EXPECT_EQ(spatial.engine(), nullptr);
    EXPECT_EQ(spatial.network(), nullptr);
    EXPECT_TRUE(log.calls().empty()) << "modules are set up only for a scene view";
}

TEST_F(SpatialState, ModeAndDrawerFollowEachOther)
{
    const auto setMode = [](Mode m) { return [m](Spatial &s) { s.setMode(m); }; };
    const auto setDrawer = [](BottomSheetMode d) { return [d](Spatial &s) { s.setDrawerMode(d); }; };
    const auto nothing = [](Spatial &) {};
    const auto paintShort = [](Spatial &s) {
        s.setMode(Mode::paint);
        s.setDrawerMode(BottomSheetMode::short_);
    };
    // Setting a mode on a closed drawer gives two announcements, one for the mode and one for the
    // drawer; with the drawer already short only the mode is announced. Closing the drawer from
    // camera gives three, one more than the two that setting none gives by itself.
    const CouplingCase cases[] = {
        {"a mode opens a closed drawer tall", nothing, setMode(Mode::paint), Mode::paint, BottomSheetMode::tall, 2},
        {"showcase opens it like any mode", nothing, setMode(Mode::showcase), Mode::showcase, BottomSheetMode::tall, 2},
        {"a mode keeps an open drawer's size", paintShort, setMode(Mode::camera), Mode::camera, BottomSheetMode::short_,
         1},
        {"none closes a tall drawer", setMode(Mode::tour), setMode(Mode::none), Mode::none, BottomSheetMode::closed, 2},
        {"none on a closed drawer closes it again", nothing, setMode(Mode::none), Mode::none, BottomSheetMode::closed,
         2},
        {"closing the drawer ends the mode", setMode(Mode::camera), setDrawer(BottomSheetMode::closed), Mode::none,
         BottomSheetMode::closed, 3},
        {"opening the drawer sets no mode", nothing, setDrawer(BottomSheetMode::tall), Mode::none,
         BottomSheetMode::tall, 1},
        {"resizing keeps the mode", setMode(Mode::furnish), setDrawer(BottomSheetMode::short_), Mode::furnish,
         BottomSheetMode::short_, 1},
    };
    for (const CouplingCase &c : cases) {
        SCOPED_TRACE(c.name);
        Spatial hub{recordingModules(log, scheduler)};
        c.arrange(hub);
        QSignalSpy changed(&hub, &Spatial::changed);
        c.act(hub);
        EXPECT_EQ(hub.mode(), c.mode);
        EXPECT_EQ(hub.drawerMode(), c.drawer);
        EXPECT_EQ(changed.count(), c.announcements);
    }
}

TEST_F(SpatialState, ChangesAreAnnouncedBeforeTheyHappen)
{
    // Records the value seen at each signal: false before the first true, true before the repeated
    // true, and true again before the final false. Three entries from three calls also show that
    // setting an equal value is still announced. A listener that wants the new value has to read
    // it after the signal.
    std::vector<bool> loadingWhenAnnounced;
    QObject::connect(&spatial, &Spatial::changed, [&] { loadingWhenAnnounced.push_back(spatial.loading()); });
    spatial.setLoading(true);
    spatial.setLoading(true);
    spatial.setLoading(false);
    EXPECT_EQ(loadingWhenAnnounced, (std::vector<bool>{false, true, true}));

    QSignalSpy changed(&spatial, &Spatial::changed);
    spatial.setBoundingBox(Spatial::BoundingBox{glm::vec3(-1), glm::vec3(2)});
    spatial.setOriginOffset(PelmoxVector3{0, 1.5, 0});
    spatial.setTour(std::vector<TourItem>(2));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(spatial.boundingBox()->max, glm::vec3(2));
    EXPECT_EQ(spatial.originOffset(), (PelmoxVector3{0, 1.5, 0}));
    EXPECT_EQ(spatial.tour()->size(), 2u);
}

TEST_F(SpatialState, PreviewModeShowsTheSampleCatalogueAtOnce)
{
    spatial.loadPreviewSkyboxes();
    EXPECT_FALSE(spatial.skyboxGroups()) << "outside preview mode only the (unlinked) fetches run";
    EXPECT_FALSE(spatial.furnitureGroups());
    EXPECT_FALSE(spatial.materialGroups());

    // The same object gives nothing before the variable is set and the samples right after, so it
    // is read at call time. It is unset ahead of the first ASSERT, because a failing ASSERT leaves
    // the test and would pass the variable on to later tests in the process.
    qputenv("PELMOX_PREVIEW", "1");
    spatial.loadPreviewSkyboxes();
    qunsetenv("PELMOX_PREVIEW");
    ASSERT_TRUE(spatial.skyboxGroups());
    ASSERT_EQ(spatial.skyboxGroups()->size(), 5u);
    EXPECT_EQ(spatial.skyboxGroups()->front().category, SkyboxCategory::sunny);
    EXPECT_EQ(spatial.skyboxGroups()->front().data.front().title, "Clear Noon");
    ASSERT_TRUE(spatial.furnitureGroups());
    EXPECT_FALSE(spatial.furnitureGroups()->empty());
    ASSERT_TRUE(spatial.materialGroups());
    EXPECT_FALSE(spatial.materialGroups()->empty());
}

namespace {

// A model module as far as the package cache sees it.
class HandOffModule final : public SpatialModule, public ModelHandOff {
public:
    void setup(scene::render::SceneView *, Spatial &) override {}
    void teardown() override {}
    void loadModelDirectory(const QString &, Failed) override {}
    void convertModel(const QString &, Failed) override {}
};

// Fills each of the eight slots with an inert module, so a row replaces just the slot it is about.
Spatial::Modules inertModules()
{
    auto inert = [] { return std::make_unique<InertModule>(); };
    return {inert(), inert(), inert(), inert(), inert(), inert(), inert(), inert()};
}

} // namespace

TEST(SpatialModuleAccess, YieldsTheSlotsModuleOnlyAsTheTypeItServes)
{
    struct Case {
        const char *name;
        std::function<void(Spatial::Modules &)> arrange;
        bool modelPresent;
    };
    const Case cases[] = {
        {"every slot inert", [](Spatial::Modules &) {}, false},
        {"a hand-off module in the model slot",
         [](Spatial::Modules &m) { m.model = std::make_unique<HandOffModule>(); }, true},
        {"a hand-off module in another slot", [](Spatial::Modules &m) { m.camera = std::make_unique<HandOffModule>(); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Spatial::Modules modules = inertModules();
        c.arrange(modules);
        // Taken before the move: the unique_ptrs hand over ownership but the modules stay at the
        // same address, so the pointer can still be compared while hub lives.
        SpatialModule *modelSlot = modules.model.get();
        Spatial hub{std::move(modules)};
        EXPECT_EQ(hub.module(Spatial::Slot::model), modelSlot);
        EXPECT_EQ(hub.model() != nullptr, c.modelPresent);
        if (c.modelPresent) {
            // ModelHandOff is the second base of HandOffModule, so its address can differ from
            // that of the SpatialModule base. The casts go down to the whole object and up to the
            // other base before comparing. The downcast is valid only for a HandOffModule, hence
            // the condition.
            EXPECT_EQ(static_cast<SpatialModule *>(static_cast<HandOffModule *>(hub.model())), modelSlot);
        }
    }

    DeliveryLog log;
    ManualScheduler scheduler;
    Spatial recording{recordingModules(log, scheduler)};
    EXPECT_EQ(recording.model(), nullptr) << "a module of another type";
    EXPECT_EQ(recording.module(Spatial::Slot::tourModule), recording.modules().back());
}

TEST_F(SpatialState, APendingTourStopIsTakenOnlyForItsOwnShowcase)
{
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    TourItem stop;
    stop.title = "Kitchen";
    TourItem later;
    later.title = "Terrace";

    QSignalSpy changed(&spatial, &Spatial::changed);
    spatial.setPendingTourStop(Spatial::PendingTourStop{stop, first});
    EXPECT_EQ(spatial.takePendingTourStop(second), std::nullopt);
    ASSERT_TRUE(spatial.pendingTourStop()) << "another showcase's load leaves it pending";

    spatial.setPendingTourStop(Spatial::PendingTourStop{later, first});
    const std::optional<TourItem> taken = spatial.takePendingTourStop(first);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->title, "Terrace") << "a later choice replaces the earlier";
    EXPECT_FALSE(spatial.pendingTourStop());
    EXPECT_EQ(spatial.takePendingTourStop(first), std::nullopt) << "taken once";
    // Two settings and one successful take make three; the refused take for second and the
    // repeated take for first announce nothing.
    EXPECT_EQ(changed.count(), 3);
}
