#include "tests/support/RecordingModule.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <map>

using Case = SpatialEventBridge::Case;
using Receivers = std::vector<std::string>;

namespace {

// Who serves each case, in the order the subscribers are set up (model, environment, camera,
// context, materials, asset, media, tour, then the tour drawer); "~" marks a throttled subscription.
const std::map<Case, Receivers> &expectedRoutes()
{
    static const std::map<Case, Receivers> routes{
        {Case::setModelUnits, {"model~"}},
        {Case::takeSnapshot, {"tour"}},
        {Case::setBackgroundImage, {"environment"}},
        {Case::setLightingEnvironmentImage, {"environment"}},
        {Case::setAmbientIntensity, {"environment"}},
        {Case::setLightingEnvironmentIntensity, {"environment"}},
        {Case::setFov, {"camera"}},
        {Case::addTourItem, {"tour"}},
        {Case::goToTourItem, {"tour"}},
        {Case::applyMaterial, {"materials"}},
        {Case::applyImage, {"materials"}},
        {Case::selectMaterial, {"materials"}},
        {Case::addNodeFromURL, {}},
        {Case::addNode, {}},
        {Case::setCamera, {"camera"}},
        {Case::addModel, {"model", "context"}},
        {Case::addedModel, {"model", "environment", "camera", "context"}},
        {Case::setGroundPlane, {"context"}},
        {Case::export_, {"model"}},
        {Case::highlightLocation, {"camera", "tour", "tourDrawer"}},
        {Case::addFurniture, {"asset"}},
        {Case::setAperture, {"camera"}},
        {Case::setFocusDistance, {"camera"}},
        {Case::setWantsDepthOfField, {"camera"}},
        {Case::setApertureBladeCount, {"camera"}},
        {Case::setExposureOffset, {"camera"}},
        {Case::positionSun, {"environment"}},
        {Case::setDynamicSkyboxAttributes, {"environment~"}},
        {Case::renderVideo, {"media"}},
        {Case::setScreenSpaceReflections, {"environment"}},
        {Case::setClippingElevation, {"context"}},
        {Case::renderTourBillboards, {"tour"}},
        {Case::setSkybox, {"environment"}},
        {Case::navigationOccurred, {"camera"}},
        {Case::wireframe, {}},
        {Case::pause, {}},
        {Case::resume, {}},
        {Case::materialDeleted, {}},
        {Case::writeScene, {}},
        {Case::arOn, {}},
        {Case::arOff, {}},
        {Case::removedModel, {"environment", "camera"}},
        {Case::beginLoading, {"context"}},
        {Case::endLoading, {"context"}},
        {Case::removeModel, {"model", "environment"}},
        {Case::removeFurniture, {}},
        {Case::showStatistics, {"context"}},
        {Case::enableDynamicSkybox, {"environment~"}},
        {Case::endRecording, {"media"}},
        {Case::toggleClippingPlane, {"context"}},
    };
    return routes;
}

Receivers receivers(const std::vector<Delivery> &deliveries)
{
    Receivers names;
    for (const Delivery &d : deliveries)
        names.push_back(d.receiver);
    return names;
}

class EventRouting : public ::testing::Test {
protected:
    void setUpHub()
    {
        spatial.setUpModules(nullptr);
        drawer = spatial_events::sink(spatial.event(), served_cases::tourDrawer,
                                      [this](const SpatialEventBridge &value) { log.add("tourDrawer", value); });
    }

    DeliveryLog log;
    ManualScheduler scheduler;
    Spatial spatial{recordingModules(log, scheduler)};
    Subscription drawer;
};

} // namespace

TEST_F(EventRouting, EveryCaseReachesItsServersInModuleOrderOnTheSendersThread)
{
    ASSERT_EQ(expectedRoutes().size(), SpatialEventBridge::caseCount);
    setUpHub();
    const auto mainThread = std::this_thread::get_id();

    for (const auto &[kind, expected] : expectedRoutes()) {
        SCOPED_TRACE(std::string(SpatialEventBridge::caseName(kind)));
        log.clear();
        std::thread::id sender;
        std::size_t deliveredBeforeSendReturned = 0;
        std::thread worker([&] {
            sender = std::this_thread::get_id();
            spatial.event().send(defaultEvent(kind));
            deliveredBeforeSendReturned = log.deliveries().size();
        });
        worker.join();
        const std::vector<Delivery> plain = log.deliveries();
        EXPECT_EQ(deliveredBeforeSendReturned, plain.size());
        for (const Delivery &d : plain) {
            EXPECT_EQ(d.thread, sender) << d.receiver;
            EXPECT_EQ(d.kind, kind) << d.receiver;
        }

        // Throttled subscriptions take the value over to the main thread, by the end of their interval.
        QCoreApplication::processEvents();
        scheduler.advance(std::chrono::seconds(1));
        const std::vector<Delivery> all = log.deliveries();
        for (std::size_t i = plain.size(); i < all.size(); ++i) {
            EXPECT_EQ(all[i].thread, mainThread) << all[i].receiver;
            EXPECT_EQ(all[i].kind, kind) << all[i].receiver;
        }
        EXPECT_EQ(receivers(all), expected);
        scheduler.advance(std::chrono::seconds(1));
        EXPECT_EQ(log.deliveries().size(), all.size()) << "nothing held back";
    }
}

TEST_F(EventRouting, ValuesSentBeforeSetUpReachNobody)
{
    for (const auto &[kind, expected] : expectedRoutes())
        spatial.event().send(defaultEvent(kind));
    QCoreApplication::processEvents();
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_TRUE(log.deliveries().empty());
    EXPECT_EQ(spatial.event().subscriberCount(), 0u);
}

TEST_F(EventRouting, EachSetUpTearsDownThenSetsUpModuleByModuleKeepingOneGeneration)
{
    spatial.setUpModules(nullptr);
    spatial.setUpModules(nullptr);

    std::vector<std::string> calls;
    for (const auto &[what, thread] : log.calls())
        calls.push_back(what);
    std::vector<std::string> oneRound;
    for (const char *name : {"model", "environment", "camera", "context", "materials", "asset", "media", "tour"}) {
        oneRound.push_back(std::string("teardown ") + name);
        oneRound.push_back(std::string("setup ") + name);
    }
    std::vector<std::string> expected = oneRound;
    expected.insert(expected.end(), oneRound.begin(), oneRound.end());
    EXPECT_EQ(calls, expected);

    spatial.event().send(SpatialEventBridge::AddedModel{});
    EXPECT_EQ(receivers(log.deliveries()), (Receivers{"model", "environment", "camera", "context"}));
}

TEST_F(EventRouting, SetUpFromAnotherThreadRunsOnTheMainThread)
{
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> done = false;
    std::thread worker([&] {
        spatial.setUpModules(nullptr);
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    worker.join();

    ASSERT_EQ(log.calls().size(), 2 * Spatial::moduleCount);
    for (const auto &[what, thread] : log.calls())
        EXPECT_EQ(thread, mainThread) << what;
    spatial.event().send(SpatialEventBridge::RemovedModel{});
    EXPECT_EQ(receivers(log.deliveries()), (Receivers{"environment", "camera"}));
}

TEST(SpatialModules, ListedInTheFixedOrderWithEmptySlotsInert)
{
    DeliveryLog log;
    ManualScheduler scheduler;
    Spatial::Modules modules = recordingModules(log, scheduler);
    const std::array<SpatialModule *, Spatial::moduleCount> given{
        modules.model.get(),     modules.environment.get(), modules.camera.get(), modules.context.get(),
        modules.materials.get(), modules.asset.get(),       modules.media.get(),  modules.tourModule.get()};
    Spatial spatial(std::move(modules));
    EXPECT_EQ(spatial.modules(), given);

    log.clear();
    Spatial::Modules incomplete = recordingModules(log, scheduler);
    incomplete.camera.reset();
    incomplete.media.reset();
    Spatial partial(std::move(incomplete));
    ASSERT_NE(partial.module(Spatial::Slot::camera), nullptr);
    ASSERT_NE(partial.module(Spatial::Slot::media), nullptr);
    EXPECT_EQ(partial.camera(), nullptr);

    partial.setUpModules(nullptr);
    std::vector<std::string> setUp;
    for (const auto &[what, thread] : log.calls())
        if (what.starts_with("setup "))
            setUp.push_back(what.substr(6));
    EXPECT_EQ(setUp, (std::vector<std::string>{"model", "environment", "context", "materials", "asset", "tour"}));

    // The inert slots subscribe to nothing: a case only the camera and media modules serve reaches nobody.
    for (const auto &[kind, expected] : expectedRoutes())
        partial.event().send(defaultEvent(kind));
    for (const Delivery &delivery : log.deliveries())
        EXPECT_TRUE(delivery.receiver != "camera" && delivery.receiver != "media") << delivery.receiver;
}
