#pragma once

#include "scene/PelmoxCamera.h"

#include <glm/vec3.hpp>

#include <memory>
#include <optional>

// What the two orbit rigs share: the rig node carries the pivot "tpcOrbit", which carries the camera
// node "tpcCamera" on its local +z axis. A drag turns the pivot (first moving it onto the surface
// under the pointer), a double-click stands in first person where it lands. Clicks do nothing.
class OrbitCamera : public PelmoxCamera {
public:
    // A pitch this close to a bound (radians) counts as reaching it: the drag's sum carries float
    // rounding, and at -90 degrees the pivot's yaw can no longer be read back from its orientation.
    static constexpr float pitchBoundMargin = 1e-3f;

    // Pitch range (radians, both bounds excluded) a drag may turn the pivot to.
    struct PitchWindow {
        float minimum;
        float maximum;
    };

    const scene::Node::Ptr &cameraNode() const { return cameraNode_; }
    const scene::Node::Ptr &orbitNode() const { return orbitNode_; }
    // The pivot's Euler angles when the current drag began; none outside a drag.
    const std::optional<glm::vec3> &originalEulers() const { return originalEulers_; }

    scene::Camera::Ptr lens() const override { return cameraNode_->camera(); }

    // Orbits the centre of the box, from where the whole box is in view; the pivot's angles stay.
    void frame(const glm::vec3 &min, const glm::vec3 &max);

    void handleTap(const ClickGesture &, scene::render::SceneView *) override {}
    void handleDoubleTap(const ClickGesture &click, scene::render::SceneView *view) override;
    void handlePan(const PanGesture &pan, scene::render::SceneView *view) override;

protected:
    // A share of the view kept free around a framed box.
    static constexpr float frameMargin = 1.15f;

    OrbitCamera(Subject<SpatialEventBridge> &event, PitchWindow pitchWindow, bool logsPans);
    // Sets the distance or scale at which a sphere of that radius around the pivot fills the view.
    virtual void frameSphere(float radius) = 0;
    // Links the pivot below the rig once a shared owner exists.
    template <class Rig>
    static std::shared_ptr<Rig> assembled(Rig *rig)
    {
        std::shared_ptr<Rig> owned(rig);
        owned->addChild(owned->orbitNode_);
        return owned;
    }

private:
    void beginOrbit(scene::Node &pivot, const PanGesture &pan, scene::render::SceneView &view);
    void continueOrbit(scene::Node &pivot, const PanGesture &pan, const scene::render::SceneView &view);

    scene::Node::Ptr cameraNode_;
    scene::Node::Ptr orbitNode_;
    std::optional<glm::vec3> originalEulers_;
    PitchWindow pitchWindow_;
    bool logsPans_;
};
