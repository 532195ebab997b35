/*
 * Turns the hub's camera events into changes of the view and its rigs. setup subscribes handle to
 * the events, builds the rigs and asks for the first-person one; handle then turns each event it
 * knows into work for commands_. The graph's cameraType is the one record of which rig is current:
 * switchCamera writes it, and currentCamera reads it when a command runs, so a lens change lands
 * on the rig that is current by then. A loaded model goes through showFirstView, which leads to a
 * tour stop or to the orbit view.
 */
#include "scene/CameraModule.h"

#include "scene/FirstPersonCamera.h"
#include "scene/ServedEventCases.h"
#include "scene/Spatial.h"
#include "scene/SpatialEventSubscriptions.h"
#include "scene/ThirdPersonCamera.h"
#include "scene/ThirdPersonOrthographicCamera.h"

#include "platform/scene/Action.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Transaction.h"
#include "platform/scene/render/SceneView.h"

#include "platform/runtime/ConsoleLog.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

using E = SpatialEventBridge;

// Vertical look limits of the view's camera controller per rig, degrees.
constexpr float firstPersonVerticalLimit = 45;
constexpr float orbitVerticalLimit = 85;

// Prints the fewest digits that read back as the same double, so 2.8 is logged as "2.8" and not as
// "2.7999999999999998".
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Only the pointer is passed on, so fromLatin1 reads up to the terminating zero and caseName must
// return a whole literal.
QString describe(const std::shared_ptr<PelmoxCamera> &rig)
{
    return rig ? QString::fromLatin1(caseName(rig->type()).data()) : QStringLiteral("nil");
}

// Keeps a missing tour apart from an empty one: "nil" for none, "[]" for no stops, "[Hall,
// Kitchen]" for two.
QString describe(const std::optional<std::vector<TourItem>> &tour)
{
    if (!tour)
        return QStringLiteral("nil");
    QStringList titles;
    for (const TourItem &stop : *tour)
        titles << QString::fromStdString(stop.title);
    return QLatin1Char('[') + titles.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Constant lighting keeps the blue the same however the scene is lit.
scene::Node::Ptr highlightMarker(bool wall)
{
    auto material = scene::Material::make();
    material->diffuse.contents = glm::vec4(0, 0, 1, 1);
    material->locksAmbientWithDiffuse = true;
    material->lightingModel = scene::LightingModel::constant;
    material->transparent.contents = 0.68f;
    auto geometry = wall ? scene::Primitives::sphere(0.05f) : scene::Primitives::cylinder(0.1f, 0.07f);
    geometry->materials = {material};
    auto marker = scene::Node::make("highlight");
    marker->setGeometry(geometry);
    return marker;
}

} // namespace

// Null before setup, and again once the view is destroyed, because the QPointer clears itself.
scene::render::SceneView *CameraModule::view() const
{
    return view_.data();
}

void CameraModule::setup(scene::render::SceneView *view, Spatial &spatial)
{
    view_ = view;
    spatial_ = &spatial;
    // Drops the subscription of an earlier setup, so that a repeated call does not leave handle
    // running twice for each event.
    cancellable_.clear();
    cancellable_.insert(spatial_events::sink(spatial.event(), served_cases::camera,
                                             [this](const SpatialEventBridge &value) { handle(value); }));

    // Configured through its concrete type first, because the field holds it only as a
    // PelmoxCamera.
    auto firstPerson = FirstPersonCamera::make(spatial.event());
    firstPerson->setCustomGestures(true);
    firstPerson->setTeleportDuration(0.8);
    firstPersonCamera_ = std::move(firstPerson);
    thirdPersonCamera_ = ThirdPersonCamera::make(spatial.event());
    thirdPersonOrthographicCamera_ = ThirdPersonOrthographicCamera::make(spatial.event());

    // Only queued here, so the view does not yet look through the rig when setup returns.
    setCamera(PelmoxCameraType::firstPerson, true);
}

// Ends the event subscription only; the rigs, the view and the hub pointer stay set.
void CameraModule::teardown()
{
    cancellable_.clear();
}

std::shared_ptr<PelmoxCamera> CameraModule::rig(PelmoxCameraType type) const
{
    switch (type) {
    case PelmoxCameraType::firstPerson:
        return firstPersonCamera_;
    case PelmoxCameraType::thirdPerson:
        return thirdPersonCamera_;
    case PelmoxCameraType::thirdPersonOrthographic:
        return thirdPersonOrthographicCamera_;
    }
    return nullptr;
}

std::shared_ptr<PelmoxCamera> CameraModule::currentCamera() const
{
    return spatial_ ? rig(spatial_->graph().cameraType) : nullptr;
}

void CameraModule::handle(const SpatialEventBridge &value)
{
    // Commands may run after this call has returned, so they capture copies of the event's fields
    // and never the event itself.
    if (const auto *fov = value.as<E::SetFov>()) {
        commands_.run([this, v = fov->fieldOfView] {
            if (const auto rig = currentCamera())
                rig->setFieldOfViewAnimated(v);
        });
    } else if (const auto *camera = value.as<E::SetCamera>()) {
        setCamera(camera->type, true, camera->location, camera->orientation);
    } else if (const auto *added = value.as<E::AddedModel>()) {
        showFirstView(added->min, added->max);
    } else if (const auto *highlight = value.as<E::HighlightLocation>()) {
        highlightLocation(highlight->location, highlight->duration, highlight->wall);
    } else if (const auto *aperture = value.as<E::SetAperture>()) {
        setAperture(aperture->aperture);
    } else if (const auto *focus = value.as<E::SetFocusDistance>()) {
        setFocusDistance(focus->distance);
    } else if (const auto *depth = value.as<E::SetWantsDepthOfField>()) {
        setWantsDepthOfField(depth->wanted);
    } else if (const auto *blades = value.as<E::SetApertureBladeCount>()) {
        changeLens([count = blades->count](scene::Camera &lens) { lens.apertureBladeCount = count; });
    } else if (const auto *exposure = value.as<E::SetExposureOffset>()) {
        changeLens([offset = exposure->offset](scene::Camera &lens) { lens.exposureOffset.set(offset); });
    } else if (value.kind() == E::Case::navigationOccurred) {
        setWantsDepthOfField(false);
    } else if (value.kind() == E::Case::removedModel) {
        setCamera(PelmoxCameraType::thirdPerson, true);
    }
}

// The change is moved into the command and may outlive the caller's scope, so it must capture by
// value.
void CameraModule::changeLens(std::function<void(scene::Camera &)> change)
{
    commands_.run([this, change = std::move(change)] { applyToLens(change); });
}

void CameraModule::applyToLens(const std::function<void(scene::Camera &)> &change) const
{
    const auto rig = currentCamera();
    // Without a rig or a lens the change is dropped, not kept for a later rig.
    if (const scene::Camera::Ptr lens = rig ? rig->lens() : nullptr)
        change(*lens);
}

void CameraModule::setWantsDepthOfField(bool wanted)
{
    // Logging and changing share one command, so the rig named in the log is the one changed. The
    // line is written even when there is no rig, which then reads "nil".
    commands_.run([this, wanted] {
        consoleLine(QStringLiteral("Setting wants depth of field %1 on %2")
                        .arg(wanted ? QStringLiteral("true") : QStringLiteral("false"), describe(currentCamera())));
        applyToLens([wanted](scene::Camera &lens) { lens.wantsDepthOfField = wanted; });
    });
}

void CameraModule::setAperture(double fStop)
{
    commands_.run([this, fStop] {
        consoleLine(QStringLiteral("Setting aperture %1 on %2").arg(number(fStop), describe(currentCamera())));
        applyToLens([fStop](scene::Camera &lens) { lens.fStop = fStop; });
    });
}

void CameraModule::setFocusDistance(double distance)
{
    commands_.run([this, distance] {
        consoleLine(QStringLiteral("Setting focus distance %1 on %2").arg(number(distance), describe(currentCamera())));
        applyToLens([distance](scene::Camera &lens) { lens.focusDistance = distance; });
    });
}

void CameraModule::setCamera(PelmoxCameraType type, bool animated, std::optional<glm::vec3> location,
                             std::optional<glm::vec4> orientation)
{
    // Until the posted switch has run, the graph still names the previous rig and currentCamera
    // returns that one.
    commands_.post(
        [this, type, animated, location, orientation] { switchCamera(type, animated, location, orientation); });
}

void CameraModule::switchCamera(PelmoxCameraType type, bool animated, std::optional<glm::vec3> location,
                                std::optional<glm::vec4> orientation)
{
    // This begin is paired with the commit at the end, so the steps between must not return early
    // or the transaction would stay open.
    if (animated) {
        scene::Transaction::begin();
        scene::Transaction::setAnimationDuration(switchDuration);
    }
    const std::shared_ptr<PelmoxCamera> selected = rig(type);
    // With the view gone or the rig not built, nothing changes, the graph's camera type included.
    if (view_ && selected) {
        if (type == PelmoxCameraType::firstPerson) {
            if (location)
                selected->setPosition(*location);
            // glm::quat takes w first while the vector holds it last: (0, 0, 0, 1) becomes quat(1,
            // 0, 0, 0), which is no rotation.
            if (orientation)
                selected->setOrientation(glm::quat(orientation->w, orientation->x, orientation->y, orientation->z));
        }
        if (spatial_) {
            // Edits a copy and stores it back through setGraph. From then on currentCamera returns
            // the new rig, so later lens commands reach it.
            SceneGraph graph = spatial_->graph();
            graph.cameraType = type;
            spatial_->setGraph(std::move(graph));
        }
        // Added at each switch and not once in setup, so the rig joins whatever scene the view
        // holds at this moment.
        if (const auto &scene = view_->scene())
            scene->rootNode()->addChild(selected);
        float limit = orbitVerticalLimit;
        if (type == PelmoxCameraType::firstPerson) {
            view_->setPointOfView(selected);
            view_->setAllowsCameraControl(false);
            limit = firstPersonVerticalLimit;
        } else {
            // The view looks through a child of the orbit rig, not the rig itself, so this name
            // must match the node the orbit rigs build.
            view_->setPointOfView(selected->childNode("tpcCamera"));
        }
        // The controller belongs to the view and is shared by the rigs, so the limits are set anew
        // on each switch: -45 to 45 in first person, -85 to 85 in orbit.
        scene::CameraController &controller = view_->defaultCameraController();
        controller.minimumVerticalAngle = -limit;
        controller.maximumVerticalAngle = limit;
    }
    if (animated)
        scene::Transaction::commit();
}

void CameraModule::showFirstView(const glm::vec3 &min, const glm::vec3 &max)
{
    commands_.run([this, min, max] {
        // The casts give the list one element type; a null rig stays null and is skipped. Both
        // rigs are framed even when a tour stop follows, so a later switch to either already has
        // the model's bounds.
        for (OrbitCamera *orbit : {static_cast<OrbitCamera *>(thirdPersonCamera_.get()),
                                   static_cast<OrbitCamera *>(thirdPersonOrthographicCamera_.get())})
            if (orbit)
                orbit->frame(min, max);
        const std::optional<std::vector<TourItem>> tour = spatial_ ? spatial_->tour() : std::nullopt;
        consoleLine(describe(tour));
        // The pending stop wins over the tour's first one, and taking it comes first because that
        // also removes it from the hub.
        std::optional<TourItem> stop = takePendingStop();
        if (!stop && tour && !tour->empty())
            stop = tour->front();
        if (stop) {
            // The stop is moved into the command, as this one ends before it runs, and the hub is
            // checked again there. The stop is sent before the mode changes to tour.
            commands_.post([this, stop = std::move(*stop)] {
                if (!spatial_)
                    return;
                spatial_->event().send(E::GoToTourItem{stop});
                spatial_->setMode(Spatial::Mode::tour);
            });
            // Leaves out the switch to the orbit view, which would otherwise be queued behind the
            // tour stop.
            return;
        }
        setCamera(PelmoxCameraType::thirdPerson, true, glm::vec3(0, max.y - 0.5f * min.y, 1.1f * max.z));
    });
}

std::optional<TourItem> CameraModule::takePendingStop()
{
    // A stop left by a search result belongs to the showcase whose tour the hub now holds.
    if (!spatial_)
        return std::nullopt;
    const auto &pending = spatial_->pendingTourStop();
    const auto &tour = spatial_->tour();
    if (!pending || !tour)
        return std::nullopt;
    // One matching stop is enough, by its own id or by its showcase's id. The leading checks
    // matter: two absent ids compare equal, so without them a stop lacking an id would match a
    // pending stop lacking one.
    const bool ofThisShowcase = std::any_of(tour->begin(), tour->end(), [&pending](const TourItem &stop) {
        return (stop.id && stop.id == pending->stop.id) || (stop.showcase && stop.showcase->id == pending->showcaseID);
    });
    // A stop for another showcase is left in the hub, where it can still be taken once that
    // showcase's tour is there.
    return ofThisShowcase ? spatial_->takePendingTourStop(pending->showcaseID) : std::nullopt;
}

void CameraModule::highlightLocation(const glm::vec3 &point, double duration, bool wall)
{
    commands_.run([this, point, duration, wall] {
        const auto marker = highlightMarker(wall);
        marker->setPosition(point);
        // Starts invisible, so that the fade-in has something to raise.
        marker->setOpacity(0);
        if (view_ && view_->scene())
            view_->scene()->rootNode()->addChild(marker);
        const double half = duration * 0.5;
        // With a duration of 2, the marker fades in for 1 s, then fades out or sinks for 1 s.
        // Removal must come last; without it each highlight would leave its node in the scene.
        marker->runAction(scene::Action::sequence({
            scene::Action::fadeIn(half),
            wall ? scene::Action::fadeOut(half) : scene::Action::moveBy({0, -0.1f, 0}, half),
            scene::Action::removeFromParent(),
        }));
    });
}
