#include "platform/scene/render/CircleOfConfusion.h"

#include "platform/scene/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scene::render {

CircleOfConfusion CircleOfConfusion::of(const Camera &camera, double imageHeight)
{
    const double fieldOfView = std::clamp(camera.fieldOfView.presented(), 1.0, 179.0) * std::numbers::pi / 180;
    const double focalLength = sensorHeight / 2 / std::tan(fieldOfView / 2);
    const double fNumber = std::max(camera.fStop, 1e-6);
    CircleOfConfusion result;
    result.focusDistance = std::max(camera.focusDistance, focalLength * 1.001);
    // The blur disc on the sensor is A f (z - S) / (z (S - f)) across, with A = f / N.
    const double diameterAtInfinity = focalLength * focalLength / (fNumber * (result.focusDistance - focalLength));
    result.radiusAtInfinity = diameterAtInfinity / sensorHeight * imageHeight / 2;
    return result;
}

} // namespace scene::render
