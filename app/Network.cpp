#include "app/Network.h"

#include "app/Engine.h"

#include <QGeoPositionInfoSource>

Network::Network(QObject *parent)
    : QObject(parent),
      positionSourceFactory_([](QObject *owner) { return QGeoPositionInfoSource::createDefaultSource(owner); })
{
}

Network::~Network() = default;

void Network::setUser(std::optional<User::Personal> user)
{
    Q_EMIT changed();
    user_ = std::move(user);
    if (activeBusiness_)
        return;
    std::optional<Business::Micro> first;
    if (user_ && user_->businessTeams && !user_->businessTeams->empty())
        first = user_->businessTeams->front().global.business;
    setActiveBusiness(std::move(first));
}

void Network::setActiveBusiness(std::optional<Business::Micro> business)
{
    Q_EMIT changed();
    activeBusiness_ = std::move(business);
}

void Network::setCurationResponse(std::optional<Curation::Global> feed)
{
    Q_EMIT changed();
    curationResponse_ = std::move(feed);
}

void Network::setUpLocationManager()
{
    if (locationManager_)
        locationManager_->deleteLater();
    locationManager_ = positionSourceFactory_ ? positionSourceFactory_(this) : nullptr;
    Q_EMIT changed();
    if (!locationManager_)
        return;
    connect(locationManager_, &QGeoPositionInfoSource::positionUpdated, this, &Network::updateLocation);
    const QGeoPositionInfo cached = locationManager_->lastKnownPosition();
    if (cached.isValid())
        QMetaObject::invokeMethod(this, [this, cached] { updateLocation(cached); }, Qt::QueuedConnection);
    locationManager_->requestUpdate();
}

void Network::updateLocation(const QGeoPositionInfo &info)
{
    Q_EMIT changed();
    if (info.isValid()) {
        userLocation_ = info;
        userCoordinates_ = info.coordinate();
    } else {
        userLocation_.reset();
        userCoordinates_.reset();
    }
}
