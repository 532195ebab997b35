#pragma once

#include "platform/map/Coordinate.h"

#include <QGeoPositionInfoSource>
#include <QObject>

#include <optional>

namespace geo {

// The user's position from a positioning source. Having no source, no permission or no fix yet is
// a normal state: coordinate() is then empty and status() says why.
class UserLocation : public QObject {
    Q_OBJECT

public:
    enum class Status {
        unavailable,   // no positioning source on this system
        stopped,       // not started
        waiting,       // started, no position yet
        denied,        // the source refused access
        failed,        // the source reported another error
        active,        // positions are arriving
    };

    // The system's default positioning source, if there is one.
    explicit UserLocation(QObject *parent = nullptr);
    // source (null for none) is taken over.
    UserLocation(QGeoPositionInfoSource *source, QObject *parent);

    void start();
    void stop();

    std::optional<Coordinate> coordinate() const { return coordinate_; }
    Status status() const { return status_; }

Q_SIGNALS:
    // The coordinate or the status changed.
    void changed();

private:
    void setStatus(Status status);
    void positionUpdated(const QGeoPositionInfo &info);
    void errorOccurred(QGeoPositionInfoSource::Error error);

    QGeoPositionInfoSource *source_;
    std::optional<Coordinate> coordinate_;
    Status status_;
};

} // namespace geo
