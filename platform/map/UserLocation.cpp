/*
 * Wraps a positioning source and reduces its reports to one coordinate and one status. start() and
 * stop() drive the source, whose signals come back through positionUpdated() and errorOccurred();
 * changes are announced by changed(). Without a source nothing is connected, and the status stays
 * unavailable.
 */
#include "platform/map/UserLocation.h"

namespace geo {

// The source is created without a parent because the constructor delegated to adopts it.
UserLocation::UserLocation(QObject *parent) : UserLocation(QGeoPositionInfoSource::createDefaultSource(nullptr), parent)
{
}

UserLocation::UserLocation(QGeoPositionInfoSource *source, QObject *parent)
    : QObject(parent), source_(source), status_(source ? Status::stopped : Status::unavailable)
{
    if (!source_)
        return;
    source_->setParent(this);
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, &UserLocation::positionUpdated);
    connect(source_, &QGeoPositionInfoSource::errorOccurred, this, &UserLocation::errorOccurred);
}

void UserLocation::start()
{
    // Starting again is possible after stopped, denied or failed.
    if (!source_ || status_ == Status::active || status_ == Status::waiting)
        return;
    // Set before the source starts, so that a position or error reported during startUpdates() is
    // not overwritten by waiting.
    setStatus(Status::waiting);
    source_->startUpdates();
}

void UserLocation::stop()
{
    if (!source_)
        return;
    source_->stopUpdates();
    setStatus(Status::stopped);
}

void UserLocation::positionUpdated(const QGeoPositionInfo &info)
{
    const QGeoCoordinate position = info.coordinate();
    if (!position.isValid())
        return;
    coordinate_ = Coordinate{position.latitude(), position.longitude()};
    // Assigned directly, as setStatus() would stay silent when the status is already active and a
    // new position would go unannounced.
    status_ = Status::active;
    Q_EMIT changed();
}

void UserLocation::errorOccurred(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::NoError:
        return;
    case QGeoPositionInfoSource::AccessError:
        setStatus(Status::denied);
        return;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        // No fix yet; the source keeps trying.
        return;
    case QGeoPositionInfoSource::ClosedError:
    case QGeoPositionInfoSource::UnknownSourceError:
        setStatus(Status::failed);
        return;
    }
}

void UserLocation::setStatus(Status status)
{
    if (status_ == status)
        return;
    status_ = status;
    Q_EMIT changed();
}

} // namespace geo

#include "moc_UserLocation.cpp"
