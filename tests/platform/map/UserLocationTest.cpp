/*
 * Drives a location object through a scripted positioning source instead of real hardware. The
 * test calls deliver or refuse, the source emits the matching Qt signal, and the location's status
 * and coordinate are read right afterwards. The states covered are unavailable, stopped, waiting,
 * active and denied.
 */
#include "platform/map/UserLocation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace geo;

namespace {

// A positioning source driven by the test.
class ScriptedSource : public QGeoPositionInfoSource {
public:
    ScriptedSource() : QGeoPositionInfoSource(nullptr) {}

    void deliver(double latitude, double longitude)
    {
        // Stored before the signal, so a slot that asks for the last known position gets the one
        // being announced.
        last_ = QGeoPositionInfo(QGeoCoordinate(latitude, longitude), QDateTime::currentDateTimeUtc());
        Q_EMIT positionUpdated(last_);
    }
    void refuse()
    {
        // Set before emitting so that error() agrees with the signal while slots run.
        error_ = AccessError;
        Q_EMIT errorOccurred(error_);
    }

    // Public so a test can see whether updates were started or stopped.
    bool running = false;

    void setUpdateInterval(int) override {}
    QGeoPositionInfo lastKnownPosition(bool) const override { return last_; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return error_; }
    void startUpdates() override { running = true; }
    void stopUpdates() override { running = false; }
    void requestUpdate(int) override {}

private:
    QGeoPositionInfo last_;
    Error error_ = NoError;
};

} // namespace

TEST(UserLocation, NoSourceIsANormalState)
{
    UserLocation location(nullptr, nullptr);
    // Starting without a source must be harmless and leave the status at unavailable.
    location.start();
    EXPECT_EQ(location.status(), UserLocation::Status::unavailable);
    EXPECT_EQ(location.coordinate(), std::nullopt);
}

TEST(UserLocation, FollowsItsSource)
{
    auto *source = new ScriptedSource;
    UserLocation location(source, nullptr);
    // Attached before start so that the first change is counted too.
    QSignalSpy changes(&location, &UserLocation::changed);
    EXPECT_EQ(location.status(), UserLocation::Status::stopped);

    location.start();
    EXPECT_TRUE(source->running);
    EXPECT_EQ(location.status(), UserLocation::Status::waiting);
    EXPECT_EQ(location.coordinate(), std::nullopt);

    source->deliver(40.7608, -111.891);
    EXPECT_EQ(location.status(), UserLocation::Status::active);
    EXPECT_EQ(location.coordinate(), (Coordinate{40.7608, -111.891}));
    source->deliver(41, -112);
    EXPECT_EQ(location.coordinate(), (Coordinate{41, -112}));
    // One change for waiting, one for the first position, and one for the move while already
    // active.
    EXPECT_EQ(changes.size(), 3);

    location.stop();
    EXPECT_FALSE(source->running);
    EXPECT_EQ(location.status(), UserLocation::Status::stopped);
}

TEST(UserLocation, RefusedAccessIsReported)
{
    auto *source = new ScriptedSource;
    UserLocation location(source, nullptr);
    location.start();
    // The refusal arrives while waiting, before any position, so there is no coordinate to report.
    source->refuse();
    EXPECT_EQ(location.status(), UserLocation::Status::denied);
    EXPECT_EQ(location.coordinate(), std::nullopt);
}
