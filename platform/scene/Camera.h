#pragma once

#include "platform/scene/AnimatableValue.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>

namespace scene {

// A lens. Field of view, orthographic scale and exposure offset animate inside transactions; the renderer reads the
// rest as it is and decides which effects it draws.
struct Camera {
    using Ptr = std::shared_ptr<Camera>;

    virtual ~Camera() = default;

    std::string name;
    AnimatableValue<double> fieldOfView{60};      // degrees, vertical
    AnimatableValue<double> orthographicScale{1}; // half the visible height
    bool usesOrthographicProjection = false;
    bool automaticallyAdjustsZRange = false;
    double zNear = 1;
    double zFar = 100;

    bool wantsHDR = false;
    AnimatableValue<double> exposureOffset{0}; // animates inside transactions
    bool wantsExposureAdaptation = true;
    double exposureAdaptationBrighteningSpeedFactor = 0.4;
    double exposureAdaptationDarkeningSpeedFactor = 0.6;
    double minimumExposure = -15;
    double maximumExposure = 15;

    double bloomIntensity = 0;
    double bloomThreshold = 1;
    double bloomBlurRadius = 4;

    double screenSpaceAmbientOcclusionIntensity = 0;
    double screenSpaceAmbientOcclusionRadius = 5;
    double screenSpaceAmbientOcclusionBias = 0.03;
    double screenSpaceAmbientOcclusionDepthThreshold = 0.2;
    double screenSpaceAmbientOcclusionNormalThreshold = 0.3;

    double saturation = 1;

    bool wantsDepthOfField = false;
    double fStop = 5.6;
    double focusDistance = 2.5;
    int apertureBladeCount = 6;

    // Nearest plane actually used: a zNear of 0 or less becomes a small positive distance.
    double effectiveZNear() const;
    // Projection of the presented values for a viewport of the given width / height.
    glm::mat4 projection(double aspect) const;

    static Ptr make() { return std::make_shared<Camera>(); }
};

} // namespace scene
