#include "app/Network.h"

#include "app/Constants.h"
#include "app/Engine.h"
#include "app/NetworkingError.h"
#include "app/UploadModule.h"
#include "app/Uploader.h"

#include "OrvCore/Persisted.h"
#include "OrvCore/SettingsStore.h"
#include "platform/runtime/ConsoleLog.h"
#include "ui-kit/PreviewMode.h"

using engine::BaseViewMode;
using engine::MainViewMode;

Persisted<bool> Network::showOnboardingFlag() const
{
    return Persisted<bool>(QStringLiteral("showOnboarding"), false, settings_);
}

Network::Network(QObject *parent)
    : Network(SettingsStore::shared(), DiagnosticsSource::platformSource(), nullptr, parent)
{
}

Network::Network(SettingsStore &settings, std::unique_ptr<DiagnosticsSource> diagnostics,
                 keychain::SecretStore *secrets, QObject *parent)
    : OrvAuthClient(parent), settings_(settings), origin_(ServiceOrigin::resolve(settings)), diagnostics_(std::move(diagnostics)),
      positionSourceFactory_([](QObject *owner) { return QGeoPositionInfoSource::createDefaultSource(owner); })
{
    if (secrets)
        setSecretStore(*secrets);
    if (diagnostics_)
        connect(diagnostics_.get(), &DiagnosticsSource::payloadsReceived, this, &Network::uploadDiagnostics);
    if (isPreviewMode()) {
        activeBusiness_ = Constants::sampleBusiness();
        return;
    }
    if (origin_.origin)
        registerDeviceIfNeeded();
}

Network::~Network() = default;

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

InterfaceEngine *Network::interface() const
{
    return engine_;
}

void Network::registerPushToken(const QByteArray &deviceToken)
{
    const auto device = currentDevice<AuthDeviceGlobal>();
    if (!device)
        return;
    AuthDeviceGlobal updated = *device;
    updated.pushToken = deviceToken.toHex().toStdString();
    updateDeviceRecord(updated);
}

void Network::setUser(std::optional<User::Personal> user)
{
    OrvAuthClient::setUser(std::move(user));
    if (activeBusiness_)
        return;
    std::optional<Business::Micro> first;
    const User::Personal *signedIn = personal();
    if (signedIn && signedIn->businessTeams && !signedIn->businessTeams->empty())
        first = signedIn->businessTeams->front().global.business;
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

bool Network::showOnboarding() const
{
    return showOnboardingFlag().value();
}

void Network::greetHome()
{
    if (!cancelGreetFlow_)
        showMainView(MainViewMode::curation);
}

void Network::startGreetFlow()
{
    if (isPreviewMode())
        return;
    const std::optional<QString> stored = token();
    if (!stored) {
        QMetaObject::invokeMethod(this, [this] { greetHome(); }, Qt::QueuedConnection);
        return;
    }
    QPointer<Network> self(this);
    checkToken(
        *stored,
        [self](User::Personal user) {
            if (!self)
                return;
            self->setUser(user);
            self->fetchDocumentsUnlessAccepted(user);
            if (!self->cancelGreetFlow_)
                self->fetchCuration(true);
        },
        [self](const RequestError &) {
            if (self)
                self->greetHome();
        });
}

void Network::fetchDocumentsUnlessAccepted(const User::Personal &user)
{
    if (user.hasAcceptedPrivacyPolicy && user.hasAcceptedTermsAndConditions)
        return;
    fetchTerms();
    fetchPrivacy();
}

void Network::setLoading(bool on)
{
    QMetaObject::invokeMethod(
        this, [self = QPointer<Network>(this), on] {
            if (self && self->engine_)
                self->engine_->setLoadIndefinite(on);
        },
        Qt::QueuedConnection);
}

void Network::fetchCuration(bool force, std::function<void(const Curation::Global &)> completion)
{
    const auto url = serviceURL(QStringLiteral("/curation"), {});
    if (!url)
        return;
    if (!curationResponse_ || force) {
        setLoading(true);
        QPointer<Network> self(this);
        jsonDataTask<Curation::Global>(
            *url, token(), QStringLiteral("GET"), std::nullopt,
            [self, completion = std::move(completion)](Curation::Global feed) {
                if (self) {
                    self->setLoading(false);
                    self->setCurationResponse(feed);
                }
                if (completion)
                    completion(feed);
            },
            // The indicator must not stay up after a failure.
            [self](const RequestError &) {
                if (self)
                    self->setLoading(false);
            });
    }
    QMetaObject::invokeMethod(this, [this] { showMainView(MainViewMode::curation); }, Qt::QueuedConnection);
}

void Network::showMainView(MainViewMode tab)
{
    if (engine_)
        engine_->setBaseViewMode(BaseViewMode::main(tab));
}

void Network::showPersonalView()
{
    if (!personal()) {
        notifyError(QStringLiteral("You must be logged in to view this page."));
        return;
    }
    QMetaObject::invokeMethod(this, [this] { showMainView(MainViewMode::personal); }, Qt::QueuedConnection);
}

void Network::showMapView()
{
    QMetaObject::invokeMethod(this, [this] { showMainView(MainViewMode::map); }, Qt::QueuedConnection);
}

void Network::adoptSignedInUser(User::Personal user)
{
    auto flag = showOnboardingFlag();
    flag.setValue(false);
    setUser(user);
    fetchCuration(true);
    fetchDocumentsUnlessAccepted(user);
}

void Network::completeLogin(User::Personal user)
{
    setLoading(false);
    QMetaObject::invokeMethod(this, [this, user = std::move(user)]() mutable { adoptSignedInUser(std::move(user)); },
                              Qt::QueuedConnection);
}

void Network::completeRegistration(User::Personal user)
{
    QMetaObject::invokeMethod(
        this,
        [this, user = std::move(user)]() mutable {
            setLoading(false);
            adoptSignedInUser(std::move(user));
        },
        Qt::QueuedConnection);
}

void Network::signOut()
{
    removeToken();
    QMetaObject::invokeMethod(
        this,
        [this] {
            setUser(std::nullopt);
            // Everything that belonged to the signed-in user goes with them.
            setActiveBusiness(std::nullopt);
            if (!engine_)
                return;
            engine_->clearUserScopedState();
            engine_->setBaseViewMode(BaseViewMode::onboarding(engine::OnboardMode::auth(engine::AuthMode::login)));
        },
        Qt::QueuedConnection);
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

void Network::uploadDiagnostics(const QList<DiagnosticPayload> &payloads)
{
    const auto url = serviceURL(QStringLiteral("/v1/stat/diagnostic"), {});
    if (!url)
        return;
    for (const DiagnosticPayload &payload : payloads) {
        consoleLine(QStringLiteral("received metric payload: ") + payload.description);
        dataTask(*url, std::nullopt, QStringLiteral("POST"), payload.json,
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
