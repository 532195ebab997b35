#pragma once

#include "platform/scene/Camera.h"

#include <memory>

// The lens every camera rig carries: high dynamic range with exposure adaptation, ambient
// occlusion, bloom and the program's fixed field of view, depth range and saturation.
class PelmoxHDRCamera : public scene::Camera {
public:
    // Logs "Init PelmoxHDRCamera".
    PelmoxHDRCamera();

    static std::shared_ptr<PelmoxHDRCamera> make() { return std::make_shared<PelmoxHDRCamera>(); }
};
