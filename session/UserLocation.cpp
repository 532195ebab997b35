/*
 * Keeps the last known place of the user, fed by a replaceable position source; both the cached
 * fix and later ones go through update().
 */
#include "session/UserLocation.h"

UserLocation::UserLocation(QObject *parent)
    : QObject(parent), sourceFactory_([](QObject *owner) { return QGeoPositionInfoSource::createDefaultSource(owner); })
{
}

void UserLocation::request()
{
    // Deleted later, since this may be running inside one of the old source's own signals.
    if (source_)
        source_->deleteLater();
    source_ = sourceFactory_ ? sourceFactory_(this) : nullptr;
    Q_EMIT changed();
    if (!source_)
        return;
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, &UserLocation::update);
    const QGeoPositionInfo cached = source_->lastKnownPosition();
    if (cached.isValid())
        QMetaObject::invokeMethod(
            this, [this, cached] { update(cached); }, Qt::QueuedConnection);
    source_->requestUpdate();
}

void UserLocation::update(const QGeoPositionInfo &info)
{
    Q_EMIT changed();
    if (info.isValid()) {
        position_ = info;
        coordinates_ = info.coordinate();
    } else {
        // An invalid fix clears both values, so position and coordinates are set or empty
        // together.
        position_.reset();
        coordinates_.reset();
    }
}

#include "moc_UserLocation.cpp"
