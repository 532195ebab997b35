#include "app/Network.h"

#include "app/Engine.h"
#include "app/UploadModule.h"
#include "app/Uploader.h"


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

void Network::startUploads(Uploads uploads, std::function<void(Uploads finished)> completion)
{
    QMetaObject::invokeMethod(
        this,
        [this, uploads = std::move(uploads), completion = std::move(completion)]() mutable {
            // The batch's completion needs to name its batch, which exists only after it is made.
            auto self = std::make_shared<std::weak_ptr<UploadModule>>();
            auto batch = std::make_shared<UploadModule>(
                this, uploads, [this, self, completion = std::move(completion)](Uploads finished) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, self, completion, finished = std::move(finished)] {
                            finishUploads(self->lock().get());
                            if (completion)
                                completion(finished);
                        },
                        Qt::QueuedConnection);
                });
            *self = batch;
            for (const auto &upload : uploads)
                upload->setUploadModule(batch);
            runningUploads_.push_back(batch);
            Q_EMIT changed();
            uploadModule_ = batch;
            batch->startUploads();
        },
        Qt::QueuedConnection);
}

void Network::finishUploads(const UploadModule *batch)
{
    if (uploadModule_.get() == batch) {
        Q_EMIT changed();
        uploadModule_.reset();
    }
    std::erase_if(runningUploads_, [batch](const auto &running) { return running.get() == batch; });
}
