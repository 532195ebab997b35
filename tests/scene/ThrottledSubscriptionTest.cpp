#include "tests/support/RecordingModule.h"
#include "tests/support/ManualScheduler.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using E = SpatialEventBridge;

namespace {

class ThrottledSubscription : public ::testing::Test {
protected:
    void SetUp() override { spatial.setUpModules(nullptr); }

    std::vector<std::string> seenBy(const std::string &receiver) const
    {
        std::vector<std::string> values;
        for (const Delivery &d : log.deliveries())
            if (d.receiver == receiver)
                values.push_back(d.value);
        return values;
    }

    DeliveryLog log;
    ManualScheduler scheduler;
    Spatial spatial{recordingModules(log, scheduler)};
};

} // namespace

TEST_F(ThrottledSubscription, OnlyTheLastUnitOfABurstApplies)
{
    // Commands 50 ms apart: each rescale animates the model, so none but the last may reach it.
    for (ModelUnit unit : {ModelUnit::feet, ModelUnit::inches, ModelUnit::centimeters}) {
        spatial.event().send(E::SetModelUnits{unit});
        scheduler.advance(50ms);
    }
    EXPECT_TRUE(seenBy("model~").empty()) << "not even the first goes out at once";
    scheduler.advance(49ms);
    EXPECT_TRUE(seenBy("model~").empty());
    scheduler.advance(1ms);
    EXPECT_EQ(seenBy("model~"), (std::vector<std::string>{"setModelUnits(centimeters)"}));
    scheduler.advance(1s);
    EXPECT_EQ(seenBy("model~").size(), 1u);
}

TEST_F(ThrottledSubscription, UnrelatedCommandsWithinTheIntervalDoNotDropAServedOne)
{
    spatial.event().send(E::SetModelUnits{ModelUnit::feet});
    spatial.event().send(E::SetModelUnits{ModelUnit::inches});
    spatial.event().send(E::SetCamera{PelmoxCameraType::thirdPerson, std::nullopt, std::nullopt});
    spatial.event().send(E::AddedModel{});
    spatial.event().send(E::Wireframe{});

    scheduler.advance(200ms);
    EXPECT_EQ(seenBy("model~"), (std::vector<std::string>{"setModelUnits(inches)"}));
    EXPECT_EQ(seenBy("camera"), (std::vector<std::string>{"setCamera(thirdPerson, location: nil, orientation: nil)",
                                                          "addedModel(min: (0, 0, 0), max: (0, 0, 0))"}))
        << "plain subscriptions are not held back";
}

TEST_F(ThrottledSubscription, SkyCommandsShareOneHalfSecondThrottle)
{
    spatial.event().send(E::EnableDynamicSkybox{});
    spatial.event().send(E::SetDynamicSkyboxAttributes{3.5f, std::nullopt});
    spatial.event().send(E::PositionSun{47.4, 8.5, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)});

    scheduler.advance(499ms);
    EXPECT_EQ(seenBy("environment~"), (std::vector<std::string>{"enableDynamicSkybox"}));
    scheduler.advance(1ms);
    EXPECT_EQ(seenBy("environment~"),
              (std::vector<std::string>{"enableDynamicSkybox",
                                        "setDynamicSkyboxAttributes(turbidity: 3.5, upperAtmosphereScattering: nil)"}));
    EXPECT_EQ(seenBy("environment"),
              (std::vector<std::string>{"positionSun(latitude: 47.4, longitude: 8.5, time: 2023-11-14T22:13:20Z)"}));
}

TEST_F(ThrottledSubscription, TeardownDropsAHeldValue)
{
    spatial.event().send(E::SetModelUnits{ModelUnit::feet});
    spatial.event().send(E::SetModelUnits{ModelUnit::inches});
    spatial.setUpModules(nullptr);
    scheduler.advance(1s);
    EXPECT_TRUE(seenBy("model~").empty());

    spatial.event().send(E::SetModelUnits{ModelUnit::meters});
    scheduler.advance(200ms);
    EXPECT_EQ(seenBy("model~"), (std::vector<std::string>{"setModelUnits(meters)"}))
        << "the new subscription holds nothing of the old";
}
