/*
 * Stands in for the platform's positioning in tests, answering update requests from a fixed value
 * instead of a device.
 */
#pragma once

#include <QGeoPositionInfoSource>
#include <QTimer>

// A position source that reports one fixed position, or none when made without one.
class FixedPositionSource : public QGeoPositionInfoSource {
public:
    FixedPositionSource(std::optional<QGeoCoordinate> position, QObject *parent)
        : QGeoPositionInfoSource(parent), position_(position)
    {
    }

    QGeoPositionInfo lastKnownPosition(bool = false) const override { return info(); }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int = 0) override
    {
        ++requests;
        // Answers from the event loop, never inside the call, so callers can finish setting up
        // first. Without a position it stays silent and emits no error.
        if (position_)
            QTimer::singleShot(0, this, [this] { Q_EMIT positionUpdated(info()); });
    }

    int requests = 0;

private:
    QGeoPositionInfo info() const
    {
        // A default-made info is invalid, which is how Qt marks an unknown position.
        return position_ ? QGeoPositionInfo(*position_, QDateTime::currentDateTimeUtc()) : QGeoPositionInfo();
    }
    std::optional<QGeoCoordinate> position_;
};
