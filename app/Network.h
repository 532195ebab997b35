#pragma once

#include "app/EngineViewModes.h"

#include "OrvCore/OrvCore.h"
#include "OrvCore/ServiceOrigin.h"
#include "platform/diagnostics/DiagnosticsSource.h"
#include "records/BusinessMicro.h"
#include "scene/SpatialNetwork.h"
#include "records/Curation.h"
#include "records/User.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QGeoPositionInfoSource>

class Engine;
class SettingsStore;
class UploadModule;
class Uploader;

// The application's REST client and session state.
class Network : public QObject, public OrvCore, public SpatialNetwork {
    Q_OBJECT
public:
    static constexpr const char *tokenAccount = "com.pelmox.pelmox.authToken";

    // Makes the position source behind the user's location; null when the system has none.
    using PositionSourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    explicit Network(QObject *parent = nullptr);
    // The service origin comes from the environment or these settings; diagnostics from source.
    Network(SettingsStore &settings, std::unique_ptr<DiagnosticsSource> diagnostics, QObject *parent = nullptr);
    ~Network() override;

    // OrvCore
    QString baseURL() const override;
    QString keychainServer() const override;
    QString authTokenAccount() const override { return QString::fromLatin1(tokenAccount); }
    QNetworkAccessManager &urlSession() override;
    // Shows "Networking Error" for failures reported at the production level.
    void handleNetworkError(const std::optional<QString> &message, OrvDebugLevel level) override;
    OrvDebugLevel debugLevel() const override { return OrvDebugLevel::production; }

    // SpatialNetwork
    OrvCore &requestRoutine() override { return *this; }
    std::optional<QString> bearerToken() override { return storedToken(); }

    // The service address for path; none (after telling the user which setting to correct) when no
    // usable service origin is configured.
    std::optional<QUrl> serviceURL(const QString &path);

    // Drives the full-screen loading indicator; applied on the main thread.
    void setLoading(bool on);
    // Loads the home feed when there is none or force is set, and returns the window to it.
    void fetchCuration(bool force, std::function<void(const Curation::Global &)> completion = {});
    void showMainView(engine::MainViewMode tab);
    void showPersonalView();
    void showMapView();

    Engine *engine() const { return engine_; }
    void setEngine(Engine *engine) { engine_ = engine; }

    const std::optional<User::Personal> &user() const { return user_; }
    // Chooses the active business from the first team membership when none is active.
    void setUser(std::optional<User::Personal> user);

    const std::optional<Business::Micro> &activeBusiness() const { return activeBusiness_; }
    void setActiveBusiness(std::optional<Business::Micro> business);

    const std::optional<Curation::Global> &curationResponse() const { return curationResponse_; }
    void setCurationResponse(std::optional<Curation::Global> feed);

    const std::optional<QGeoPositionInfo> &userLocation() const { return userLocation_; }
    const std::optional<QGeoCoordinate> &userCoordinates() const { return userCoordinates_; }

    // Replaces the position source and asks it for the user's location. No source, no permission or no
    // fix are normal states: the location simply stays unknown.
    void setUpLocationManager();
    QGeoPositionInfoSource *locationManager() const { return locationManager_; }
    void setPositionSourceFactory(PositionSourceFactory factory) { positionSourceFactory_ = std::move(factory); }

    using Uploads = std::vector<std::shared_ptr<Uploader>>;
    // On a later turn of the main thread, runs the jobs as one batch, published as uploadModule() while it runs,
    // and then hands the jobs that stored their files to `completion` on the main thread, exactly once.
    void startUploads(Uploads uploads, std::function<void(Uploads finished)> completion);
    // The batch started last, until its completion has run.
    UploadModule *uploadModule() const { return uploadModule_.get(); }

Q_SIGNALS:
    // Published before a change of the session state.
    void changed();

private:
    void updateLocation(const QGeoPositionInfo &info);
    void uploadDiagnostics(const QList<DiagnosticPayload> &payloads);
    void notifyError(const QString &message);
    // Drops a completed batch, and unpublishes it when it is still the current one.
    void finishUploads(const UploadModule *batch);
    // The stored bearer token, none while signed out.
    std::optional<QString> storedToken() const;

    ServiceOrigin::Resolution origin_;
    std::unique_ptr<DiagnosticsSource> diagnostics_;
    QPointer<Engine> engine_;
    std::optional<User::Personal> user_;
    std::optional<Business::Micro> activeBusiness_;
    std::optional<Curation::Global> curationResponse_;
    QPointer<QGeoPositionInfoSource> locationManager_;
    std::optional<QGeoPositionInfo> userLocation_;
    std::optional<QGeoCoordinate> userCoordinates_;
    PositionSourceFactory positionSourceFactory_;
    std::shared_ptr<UploadModule> uploadModule_;
    std::vector<std::shared_ptr<UploadModule>> runningUploads_;   // kept alive until each completes
};
