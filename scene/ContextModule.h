#pragma once

#include "scene/MainThreadCommands.h"
#include "scene/SpatialModule.h"

#include "platform/scene/Node.h"

#include "platform/runtime/Scheduler.h"
#include "foundation/Subject.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <cstdint>

class SpatialEventBridge;

// The scene's context around the model: the hub's loading flag, a short-lived ground plane under
// the model with the model's vertical offset, the clipping plane on the model ("super" and its
// direct children) and the view's statistics overlay. Commands may come from any thread; every
// change is applied on the main thread in arrival order.
class ContextModule final : public SpatialModule {
public:
    static constexpr float installedClipElevation = 1400;
    static constexpr double groundPlaneMargin = 1.2;
    static constexpr float groundPlaneOpacity = 0.68f;
    static constexpr double modelMoveDuration = 0.1;
    static constexpr Scheduler::Duration groundPlaneLifetime{4000};
    static constexpr double boundsResetDuration = 0.4;

    // groundPlaneColor: the application's blue accent.
    explicit ContextModule(QColor groundPlaneColor, Scheduler &scheduler = Scheduler::main());

    void setup(scene::render::SceneView *view, Spatial &spatial) override;
    void teardown() override;

    // Sets "clipElevation" on the model's geometries.
    void setClippingElevation(float elevation);
    // Installs the clipping modifiers with the elevation at 1400, or removes them when installed.
    void toggleClippingPlane();
    bool clippingPlaneInstalled() const { return clippingInstalled_; }
    // Moves the model to the offset's height and shows a ground plane for a while.
    void updateGroundPlane(double offset);
    bool showsStatistics() const { return showStatistics_; }
    const scene::Node::Ptr &boundsNode() const { return boundsNode_; }

private:
    void handle(const SpatialEventBridge &value);
    void setLoading(bool loading);
    // Removes the ground plane when it is still the one of generation.
    void removeGroundPlane(std::uint64_t generation);
    scene::Node::Ptr sceneRoot() const;
    // The model node and its direct children that have a geometry.
    std::vector<scene::Node::Ptr> modelGeometryNodes() const;

    QColor groundPlaneColor_;
    Scheduler &scheduler_;
    QPointer<scene::render::SceneView> view_;
    Spatial *spatial_ = nullptr;
    SubscriptionSet cancellable_;
    scene::Node::Ptr boundsNode_;
    scene::Node::Ptr groundPlaneNode_;
    std::uint64_t groundPlaneGeneration_ = 0;
    bool showStatistics_ = false;
    bool clippingInstalled_ = false;
    MainThreadCommands commands_;
    QObject context_; // scheduled removals die with the module
};
