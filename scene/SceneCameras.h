#pragma once

#include <memory>

class PelmoxCamera;

// What the scene's camera module offers the scene graph's live bridges and the other modules: the rig the
// hub's graph names.
class SceneCameras {
public:
    virtual ~SceneCameras() = default;

    // Null before set-up or without a hub.
    virtual std::shared_ptr<PelmoxCamera> currentCamera() const = 0;
};
