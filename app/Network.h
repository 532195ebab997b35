#pragma once

#include "records/BusinessMicro.h"
#include "records/Curation.h"
#include "records/User.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include <QGeoPositionInfoSource>

#include <vector>

class Engine;
class UploadModule;
class Uploader;

// The application's REST client and session state.
class Network : public QObject {
    Q_OBJECT
public:
    // Makes the position source behind the user's location; null when the system has none.
    using PositionSourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    explicit Network(QObject *parent = nullptr);
    ~Network() override;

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
    // Drops a completed batch, and unpublishes it when it is still the current one.
    void finishUploads(const UploadModule *batch);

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
