#include "app/Network.h"

#include "app/Constants.h"
#include "app/Engine.h"
#include "app/NetworkingError.h"
#include "app/UploadModule.h"
#include "app/Uploader.h"

#include "OrvCore/ConsoleLog.h"
#include "OrvCore/SettingsStore.h"
#include "resources/samples/SampleRecord.h"

#include <QGeoPositionInfoSource>

Network::Network(QObject *parent) : Network(SettingsStore::shared(), DiagnosticsSource::platformSource(), parent) {}

Network::Network(SettingsStore &settings, std::unique_ptr<DiagnosticsSource> diagnostics, QObject *parent)
    : QObject(parent), origin_(ServiceOrigin::resolve(settings)), diagnostics_(std::move(diagnostics)),
      positionSourceFactory_([](QObject *owner) { return QGeoPositionInfoSource::createDefaultSource(owner); })
{
    if (diagnostics_)
        connect(diagnostics_.get(), &DiagnosticsSource::payloadsReceived, this, &Network::uploadDiagnostics);
    if (isPreviewMode())
        activeBusiness_ = Constants::sampleBusiness();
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

QString Network::baseURL() const
{
    return origin_.origin ? origin_.origin->baseURL() : QString();
}

QString Network::keychainServer() const
{
    return origin_.origin ? origin_.origin->host() : QString();
}

QNetworkAccessManager &Network::urlSession()
{
    return http::Transport::manager();
}

void Network::handleNetworkError(const std::optional<QString> &message, OrvDebugLevel level)
{
    if (level != OrvDebugLevel::production)
        return;
    notifyError(message.value_or(QStringLiteral("Unknown Error")));
}

void Network::notifyError(const QString &message)
{
    if (!engine_)
        return;
    engine_->notify(networkingError(message));
}

std::optional<QUrl> Network::serviceURL(const QString &path)
{
    if (!origin_.origin) {
        notifyError(origin_.problem);
        return std::nullopt;
    }
    return QUrl(origin_.origin->baseURL() + path);
}

std::optional<QString> Network::storedToken() const
{
    return std::nullopt;
}

void Network::setLoading(bool on)
{
    QMetaObject::invokeMethod(
        this, [this, on] {
            if (engine_)
                engine_->setLoadIndefinite(on);
        },
        Qt::QueuedConnection);
}

void Network::fetchCuration(bool force, std::function<void(const Curation::Global &)> completion)
{
    const auto url = serviceURL(QStringLiteral("/curation"));
    if (!url)
        return;
    if (!curationResponse_ || force) {
        setLoading(true);
        jsonDataTask<Curation::Global>(
            *url, storedToken(), QStringLiteral("GET"), std::nullopt,
            [this, completion = std::move(completion)](Curation::Global feed) {
                setLoading(false);
                setCurationResponse(feed);
                if (completion)
                    completion(feed);
            },
            // The indicator must not stay up after a failure.
            [this](const RequestError &) { setLoading(false); });
    }
    QMetaObject::invokeMethod(this, [this] { showMainView(engine::MainViewMode::curation); }, Qt::QueuedConnection);
}

void Network::showMainView(engine::MainViewMode tab)
{
    if (engine_)
        engine_->setBaseViewMode(engine::BaseViewMode::main(tab));
}

void Network::showPersonalView()
{
    if (!user_) {
        notifyError(QStringLiteral("You must be logged in to view this page."));
        return;
    }
    QMetaObject::invokeMethod(this, [this] { showMainView(engine::MainViewMode::personal); }, Qt::QueuedConnection);
}

void Network::showMapView()
{
    QMetaObject::invokeMethod(this, [this] { showMainView(engine::MainViewMode::map); }, Qt::QueuedConnection);
}

void Network::uploadDiagnostics(const QList<DiagnosticPayload> &payloads)
{
    if (!origin_.origin)
        return;
    const QUrl url(origin_.origin->baseURL() + QStringLiteral("/v1/stat/diagnostic"));
    for (const DiagnosticPayload &payload : payloads) {
        consoleLine(QStringLiteral("received metric payload: ") + payload.description);
        dataTask(url, std::nullopt, QStringLiteral("POST"), payload.json,
                 [](bool ok) { consoleLine(ok ? QStringLiteral("true") : QStringLiteral("false")); });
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
