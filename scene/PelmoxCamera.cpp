/*
 * Holds the lens change that the camera rigs share, applied in a short animated transaction under
 * the transaction lock.
 */
#include "scene/PelmoxCamera.h"

#include "platform/scene/Transaction.h"

#include "platform/runtime/ConsoleLog.h"

#include <QLocale>

#include <algorithm>

namespace {

constexpr double fieldOfViewDuration = 0.05;
constexpr double narrowestFieldOfView = 20;
constexpr double widestFieldOfView = 120;

} // namespace

PelmoxCamera::PelmoxCamera(Subject<SpatialEventBridge> &event, std::string name)
    : scene::Node(std::move(name)), event_(&event)
{
}

void PelmoxCamera::setFieldOfViewAnimated(double value)
{
    consoleLine(QStringLiteral("Set fov ") + QString::number(value, 'g', QLocale::FloatingPointShortest));
    const scene::Camera::Ptr camera = lens();
    scene::Transaction::lock();
    scene::Transaction::begin();
    scene::Transaction::setAnimationDuration(fieldOfViewDuration);
    // The value is a scale for the orthographic rig, raised to the minimum if too small, and an
    // angle for the others. An angle outside 20 to 120, bounds excluded, is ignored rather than
    // clamped: 118 plus a step of 5 stays at 118.
    if (camera) {
        if (type() == PelmoxCameraType::thirdPersonOrthographic)
            camera->orthographicScale.set(std::max(value, minimumOrthographicScale));
        else if (value > narrowestFieldOfView && value < widestFieldOfView)
            camera->fieldOfView.set(value);
    }
    scene::Transaction::commit();
    scene::Transaction::unlock();
}
