#include "tests/scene/RecordingModule.h"
#include "tests/support/ManualScheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using Mode = Spatial::Mode;

namespace {

class SpatialState : public ::testing::Test {
protected:
    DeliveryLog log;
    ManualScheduler scheduler;
    Spatial spatial{recordingModules(log, scheduler)};
};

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
    const CouplingCase cases[] = {
        {"a mode opens a closed drawer tall", nothing, setMode(Mode::paint), Mode::paint, BottomSheetMode::tall, 2},
        {"showcase opens it like any mode", nothing, setMode(Mode::showcase), Mode::showcase, BottomSheetMode::tall, 2},
        {"a mode keeps an open drawer's size", paintShort, setMode(Mode::camera), Mode::camera, BottomSheetMode::short_, 1},
        {"none closes a tall drawer", setMode(Mode::tour), setMode(Mode::none), Mode::none, BottomSheetMode::closed, 2},
        {"none on a closed drawer closes it again", nothing, setMode(Mode::none), Mode::none, BottomSheetMode::closed, 2},
        {"closing the drawer ends the mode", setMode(Mode::camera), setDrawer(BottomSheetMode::closed), Mode::none,
         BottomSheetMode::closed, 3},
        {"opening the drawer sets no mode", nothing, setDrawer(BottomSheetMode::tall), Mode::none, BottomSheetMode::tall, 1},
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

TEST_F(SpatialState, PreviewModeShowsTheSampleSkiesAtOnce)
{
    spatial.loadPreviewSkyboxes();
    EXPECT_FALSE(spatial.skyboxGroups()) << "outside preview mode only the (unlinked) fetches run";

    qputenv("PELMOX_PREVIEW", "1");
    spatial.loadPreviewSkyboxes();
    qunsetenv("PELMOX_PREVIEW");
    ASSERT_TRUE(spatial.skyboxGroups());
    ASSERT_EQ(spatial.skyboxGroups()->size(), 5u);
    EXPECT_EQ(spatial.skyboxGroups()->front().category, SkyboxCategory::sunny);
    EXPECT_EQ(spatial.skyboxGroups()->front().data.front().title, "Clear Noon");
    EXPECT_FALSE(spatial.furnitureGroups());
}
