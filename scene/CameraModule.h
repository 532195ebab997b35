#pragma once

#include "scene/MainThreadCommands.h"
#include "scene/PelmoxCamera.h"
#include "scene/SceneCameras.h"
#include "scene/SpatialModule.h"

#include "foundation/Subject.h"

#include <QPointer>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <optional>

class ThirdPersonCamera;
class ThirdPersonOrthographicCamera;

// The scene module of the cameras: builds the three rigs on set-up, names the current one by the
// hub's graph, switches the view between them with a 0.4 s glide, serves the lens commands, picks
// the first view once a model has loaded and marks the spots the visitor clicks.
//
// Commands may arrive on any thread; every scene change they cause runs on the main thread, in the
// order they arrived. Switches are always deferred to a later turn of the main thread.
class CameraModule final : public SpatialModule, public SceneCameras {
public:
    static constexpr double switchDuration = 0.4;

    void setup(scene::render::SceneView *view, Spatial &spatial) override;
    void teardown() override;

    scene::render::SceneView *view() const;
    // The rig the graph's camera type names; null before set-up or without a hub.
    std::shared_ptr<PelmoxCamera> currentCamera() const override;
    std::shared_ptr<PelmoxCamera> rig(PelmoxCameraType type) const;

    // Queues the switch on the main thread, also when called there.
    void setCamera(PelmoxCameraType type, bool animated, std::optional<glm::vec3> location = std::nullopt,
                   std::optional<glm::vec4> orientation = std::nullopt);
    // Switches at once; call on the main thread. Not animated, the switch joins the caller's
    // transaction, so the view glides to the rig over that transaction's duration.
    void switchCamera(PelmoxCameraType type, bool animated, std::optional<glm::vec3> location = std::nullopt,
                      std::optional<glm::vec4> orientation = std::nullopt);

    // Lens setters of the current rig's camera; each logs one line first.
    void setWantsDepthOfField(bool wanted);
    void setAperture(double fStop);
    void setFocusDistance(double distance);

    // A blue marker at the point that fades in over half the duration, then fades out (a wall) or
    // sinks by 0.1 (a floor) over the other half, and is removed.
    void highlightLocation(const glm::vec3 &point, double duration, bool wall);

private:
    void handle(const SpatialEventBridge &value);
    // The first view after a model has loaded: a stop left pending for this showcase, else the
    // tour's first stop, else the orbit view. The orbit rigs frame the model either way.
    void showFirstView(const glm::vec3 &min, const glm::vec3 &max);
    std::optional<TourItem> takePendingStop();
    // Runs change on the current rig's lens, on the main thread in arrival order.
    void changeLens(std::function<void(scene::Camera &)> change);
    void applyToLens(const std::function<void(scene::Camera &)> &change) const;

    QPointer<scene::render::SceneView> view_;
    Spatial *spatial_ = nullptr;
    SubscriptionSet cancellable_;
    std::shared_ptr<PelmoxCamera> firstPersonCamera_;
    std::shared_ptr<ThirdPersonCamera> thirdPersonCamera_;
    std::shared_ptr<ThirdPersonOrthographicCamera> thirdPersonOrthographicCamera_;
    MainThreadCommands commands_;
};
