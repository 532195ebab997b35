/*
 * Records the view's pose, lens, sun and sky as a tour stop, and brings the view back to such a
 * stop. Events arrive in handle. Going to a stop first publishes it, then moves the first-person
 * rig inside a transaction, then restores lens, sun and light through the hub; the sky is loaded
 * only when the move's transaction completes. The same events also serve snapshots and the
 * billboards that mark the stops, whose painted cards replace the plain text material once they
 * are ready.
 */
#include "scene/modules/TourModule.h"

#include "scene/modules/EnvironmentModule.h"

#include "scene/CameraModule.h"
#include "scene/ServedEventCases.h"
#include "scene/Spatial.h"
#include "scene/SpatialEventSubscriptions.h"
#include "scene/Sun.h"

#include "records/Showcase.h"

#include "platform/runtime/ConsoleLog.h"
#include "platform/scene/Action.h"
#include "platform/scene/LookAtConstraint.h"
#include "platform/scene/HitTester.h"
#include "platform/scene/Light.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TextGeometry.h"
#include "platform/scene/Transaction.h"
#include "platform/scene/render/SceneView.h"

#include <QFont>
#include <QPainter>

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <charconv>

namespace {

using E = SpatialEventBridge;

// The shortest decimal form that reads back to the same double.
QString shortest(double value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so 32 always suffice. No terminator is written; the length comes from the end pointer.
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return QString::fromLatin1(digits.data(), int(end - digits.data()));
}

glm::vec3 position(const TourItem &stop)
{
    return {stop.camPosition.x, stop.camPosition.y, stop.camPosition.z};
}

glm::quat orientation(const TourItem &stop)
{
    // The quaternion's constructor takes w first, while addTourItem fills the record in x, y, z, w
    // order. Passing the fields in record order would give a different rotation.
    return {float(stop.camOrientation.w), float(stop.camOrientation.x), float(stop.camOrientation.y),
            float(stop.camOrientation.z)};
}

scene::Material::Ptr whiteAmbient()
{
    auto material = scene::Material::make();
    material->ambient.contents = glm::vec4(1);
    return material;
}

QFont billboardFont()
{
    // Helvetica through fontconfig's substitute, DejaVu Sans where it has none.
    QFont font(QStringList{QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(TourModule::billboardFontSize);
    return font;
}

} // namespace

TourModule::TourModule() = default;

TourModule::~TourModule()
{
    // The subscribed handler captures this, so it has to be gone before the members it uses are
    // destroyed.
    cancellable_.clear();
}

void TourModule::setup(scene::render::SceneView *view, Spatial &spatial)
{
    view_ = view;
    spatial_ = &spatial;
    cancellable_.insert(spatial_events::sink(spatial.event(), served_cases::tour,
                                             [this](const SpatialEventBridge &value) { handle(value); }));
}

void TourModule::teardown()
{
    cancellable_.clear();
}

void TourModule::handle(const SpatialEventBridge &value)
{
    if (const auto *snapshot = value.as<E::TakeSnapshot>()) {
        takeSnapshot(snapshot->snapshot);
    } else if (const auto *add = value.as<E::AddTourItem>()) {
        addTourItem(add->title, add->completion);
    } else if (const auto *goTo = value.as<E::GoToTourItem>()) {
        goToTourItem(goTo->item);
    } else if (value.as<E::HighlightLocation>()) {
        consoleLine(QStringLiteral("Setting nil"));
        // Clearing goes through commands_, whereas goToTourItem sets the current stop directly.
        commands_.post([this] { setCurrentTourItem(std::nullopt); });
    } else if (const auto *billboards = value.as<E::RenderTourBillboards>()) {
        renderTourBillboards(billboards->shown);
    }
}

double TourModule::transitionDurationFor(double distance)
{
    // Linear up to the cap: distance 0 gives about 0.77 s, 8 gives 1 s, 43 gives 2 s, and from 50
    // on it stays at 2.2 s.
    return std::min(distance * 0.028571428571429 + 0.77142857142857, 2.2);
}

void TourModule::takeSnapshot(const std::function<void(const QImage &)> &completion)
{
    if (!view_) {
        // Without a view the caller still gets its answer, a null image.
        completion(QImage());
        return;
    }
    // The view's own mode is kept and put back before completion runs, so the costlier
    // antialiasing applies to this one picture and the callback finds the view as it was.
    const scene::render::AntialiasingMode before = view_->antialiasingMode();
    view_->setAntialiasingMode(scene::render::AntialiasingMode::multisampling16X);
    const QImage image = view_->snapshot();
    view_->setAntialiasingMode(before);
    completion(image);
}

// Calls completion exactly once before returning: with nothing when there is no view or no eye,
// otherwise with a stop holding whatever state could be gathered.
void TourModule::addTourItem(const QString &title,
                             const std::function<void(const std::optional<TourItem> &)> &completion)
{
    consoleLine(QStringLiteral("TourModule adding tour item"));
    const scene::Node::Ptr eye = view_ ? view_->pointOfView() : nullptr;
    if (!eye) {
        completion(std::nullopt);
        return;
    }
    TourItem stop;
    // In world space: the orbit rigs' eye is a child of their pivot.
    const glm::vec3 at = eye->worldPosition();
    const glm::quat turn = eye->worldOrientation();
    stop.camPosition = {at.x, at.y, at.z};
    stop.camOrientation = {turn.x, turn.y, turn.z, turn.w};
    // An eye without a camera is recorded with a field of view of 0.
    stop.camPov = eye->camera() ? eye->camera()->fieldOfView.value() : 0;
    stop.title = title.toStdString();
    stop.imageURL = std::string();
    if (spatial_) {
        const auto rig = spatial_->camera() ? spatial_->camera()->currentCamera() : nullptr;
        // The lens values come from the current rig, while the pose and field of view above come
        // from the node the view looks through.
        if (const scene::Camera::Ptr lens = rig ? rig->lens() : nullptr) {
            stop.exposureOffset = float(lens->exposureOffset.value());
            stop.aperture = float(lens->fStop);
        }
        const SceneGraph &graph = spatial_->graph();
        // A value the graph doesn't have isn't copied to the stop; restoreLens sends no event for
        // a field that is empty.
        if (const auto depth = graph.wantsDepthOfField())
            stop.enableDepthOfField = *depth;
        if (const auto focus = graph.focusDistance())
            stop.focusDistance = float(*focus);
        // Sun, light and sky are recorded only when an environment module is present; the camera
        // part of the stop doesn't depend on it.
        if (const auto *environment = spatial_->moduleAs<EnvironmentModule>(Spatial::Slot::environment)) {
            const Sun &sun = *environment->sun();
            stop.sunAzimuth = sun.azimuth();
            stop.sunAltitude = sun.altitude();
            if (const scene::Light::Ptr &light = sun.sunLightNode()->light()) {
                stop.sunIntensity = light->intensity.value();
                stop.shadowRadius = float(light->shadowRadius);
            }
            stop.shadowOpacity = sun.shadowOpacity();
            if (const auto intensity = environment->lightingEnvironmentIntensity())
                stop.lightingEnvironmentIntensity = float(*intensity);
            if (const auto &address = environment->activeSkyboxBackgroundImageURL())
                stop.skyboxBackgroundImageURL = address->toStdString();
            if (const auto &address = environment->activeSkyboxLightingEnvironmentImageURL())
                stop.skyboxLightingEnvironmentImageURL = address->toStdString();
        }
    }
    completion(stop);
}

void TourModule::setCurrentTourItem(std::optional<TourItem> stop)
{
    // Subscribers hear real changes only. Going to the current stop again sends nothing here, yet
    // goToTourItem still moves the view back to it.
    if (stop == currentTourItem_)
        return;
    currentTourItem_ = std::move(stop);
    currentTourItemChanged_.send(currentTourItem_);
}

void TourModule::goToTourItem(const TourItem &stop)
{
    // Published before the checks below, so the current stop changes even when there is no scene
    // to move in.
    setCurrentTourItem(stop);
    const std::shared_ptr<scene::Scene> scene = view_ ? view_->scene() : nullptr;
    const scene::Node::Ptr root = scene ? scene->rootNode() : nullptr;
    if (!root)
        return;
    const auto rig = spatial_ && spatial_->camera() ? spatial_->camera()->currentCamera() : nullptr;
    const scene::Node::Ptr eye = view_->pointOfView();
    // The move starts from the eye the user sees through, the current rig's.
    if (rig && eye) {
        const glm::vec3 from = eye->worldPosition();
        const double distance = glm::distance(from, position(stop));
        // Under a cover nobody would see the flight: the eye takes the stop's pose at once. The fade is
        // timed with this transition's own duration.
        transitionDuration_ = view_->isCovered() ? 0 : transitionDurationFor(distance);
        // A duration of 0 means a jump, which leaves no time to fade out and in again.
        if (transitionDuration_ > 0)
            fadeWhileCrossing(root, from, position(stop), transitionDuration_);
        consoleLine(QStringLiteral("Transition duration: %1 Distance: %2\n")
                        .arg(shortest(transitionDuration_), shortest(distance)));
        move(stop, transitionDuration_);
    }
    // After the move, so that the lens commands reach the walker the view ends on.
    restoreLens(stop);
    // Under a cover the sun takes the stop's place at once as well.
    scene::Transaction::begin();
    // The flag lies inside this transaction, so it covers the sun and light changes only and ends
    // with the commit.
    scene::Transaction::setDisablesAnimations(view_->isCovered());
    restoreSunAndLight(stop);
    scene::Transaction::commit();
}

void TourModule::fadeWhileCrossing(const scene::Node::Ptr &root, const glm::vec3 &from, const glm::vec3 &to,
                                   double duration) const
{
    // A tree still building on the pool would block the main thread: no fade until it is ready.
    if (!scene::HitTester::treesReady(root))
        return;
    scene::HitTestOptions options;
    options.searchMode = scene::HitTestOptions::SearchMode::all;
    // The straight line between the two eyes is tested. If it meets no geometry the flight passes
    // through nothing, and the scene stays fully visible.
    if (scene::HitTester::segment(root, from, to, options).empty())
        return;
    auto fadeOut = scene::Action::fadeOpacityTo(float(fadedOpacity), fadeDuration);
    fadeOut->setTimingMode(scene::TimingMode::easeOut);
    auto fadeIn = scene::Action::fadeOpacityTo(1, fadeDuration);
    fadeIn->setTimingMode(scene::TimingMode::easeIn);
    // The fade by 0 only holds the faded state, so the three parts add up to exactly the flight's
    // duration. The hold stays non-negative while fadeDuration is at most half the shortest
    // flight, about 0.385 s. Running it on the root fades the whole scene, not just what is
    // crossed.
    root->runAction(
        scene::Action::sequence({fadeOut, scene::Action::fadeOpacityBy(0, duration - 2 * fadeDuration), fadeIn}));
}

// Uses view_ and spatial_ unchecked: goToTourItem calls it only after getting a root from the one
// and a rig from the other.
void TourModule::move(const TourItem &stop, double duration)
{
    CameraModule &camera = *spatial_->moduleAs<CameraModule>(Spatial::Slot::camera);
    const std::shared_ptr<PelmoxCamera> walker = camera.rig(PelmoxCameraType::firstPerson);
    if (!walker)
        return;
    // Captures by reference, which holds because it is only called before move returns. The
    // completion block below may outlive the call and therefore copies the stop.
    const auto setPose = [&walker, &stop] {
        walker->setPosition(position(stop));
        walker->setOrientation(orientation(stop));
        if (const scene::Camera::Ptr lens = walker->lens())
            lens->fieldOfView.set(stop.camPov);
    };
    // Becomes null when context_ is destroyed with the module, so a completion arriving later
    // doesn't touch a dead this.
    const QPointer<QObject> alive(&context_);
    scene::Transaction::begin();
    scene::Transaction::setAnimationDuration(duration);
    scene::Transaction::setCompletionBlock([this, alive, stop] {
        if (alive)
            loadSky(stop);
    });
    // Already looking through the walker, the pose change itself is the flight and takes the outer
    // transaction's duration.
    if (view_->pointOfView() == walker) {
        setPose();
    } else {
        // The walker takes the stop's pose at once; the view glides to it from the eye shown now.
        scene::Transaction::begin();
        scene::Transaction::setAnimationDuration(0);
        setPose();
        scene::Transaction::commit();
    }
    // Also switches when the view already shows the walker but the graph names another camera
    // type, so that the two agree. It stays inside the outer transaction, whose duration times the
    // glide.
    if (view_->pointOfView() != walker || spatial_->graph().cameraType != PelmoxCameraType::firstPerson)
        camera.switchCamera(PelmoxCameraType::firstPerson, false);
    scene::Transaction::commit();
}

// Sends the same kind of events the hub carries for other lens changes instead of writing to the
// lens. An empty field leaves the present setting alone. The field of view isn't among them, as
// move sets it with the pose.
void TourModule::restoreLens(const TourItem &stop) const
{
    if (!spatial_)
        return;
    Subject<E> &event = spatial_->event();
    if (stop.exposureOffset)
        event.send(E::SetExposureOffset{*stop.exposureOffset});
    if (stop.enableDepthOfField)
        event.send(E::SetWantsDepthOfField{*stop.enableDepthOfField});
    if (stop.aperture)
        event.send(E::SetAperture{*stop.aperture});
    if (stop.focusDistance)
        event.send(E::SetFocusDistance{*stop.focusDistance});
}

void TourModule::restoreSunAndLight(const TourItem &stop) const
{
    if (!spatial_)
        return;
    using Field = std::optional<float> SunProperties::*;
    // Pairs each sun property with the stop's value for it, so one loop can write them all.
    const std::pair<Field, std::optional<float>> steps[] = {
        {&SunProperties::azimuth, stop.sunAzimuth},          {&SunProperties::altitude, stop.sunAltitude},
        {&SunProperties::intensity, stop.sunIntensity},      {&SunProperties::shadowRadius, stop.shadowRadius},
        {&SunProperties::shadowOpacity, stop.shadowOpacity},
    };
    // One change of the hub's graph per step, each writing back the sun's values with one replaced.
    for (const auto &[field, value] : steps) {
        // Read afresh in each step, because the previous step has just replaced the graph: the
        // altitude step starts from a graph that was given the new azimuth. A copy taken before
        // the loop would write the old azimuth back.
        SceneGraph graph = spatial_->graph();
        std::optional<SunProperties> properties = graph.sunProperties();
        if (!properties)
            continue;
        (*properties).*field = value;
        graph.setSunProperties(*properties);
        spatial_->setGraph(std::move(graph));
    }
    if (stop.lightingEnvironmentIntensity)
        spatial_->event().send(E::SetLightingEnvironmentIntensity{*stop.lightingEnvironmentIntensity});
}

void TourModule::loadSky(const TourItem &stop) const
{
    // The loaders download and decode on the pool and apply the image on the main thread.
    auto *environment = spatial_ ? spatial_->moduleAs<EnvironmentModule>(Spatial::Slot::environment) : nullptr;
    if (!environment)
        return;
    if (stop.skyboxBackgroundImageURL) {
        const QString address = QString::fromStdString(*stop.skyboxBackgroundImageURL);
        // A sky that is already active isn't loaded again, as between two stops sharing one image.
        // With no active image the comparison differs and the load starts. A stop without an
        // address leaves the present sky in place.
        if (environment->activeSkyboxBackgroundImageURL() != address)
            environment->loadSkyboxBackgroundImage(address);
    }
    if (stop.skyboxLightingEnvironmentImageURL) {
        const QString address = QString::fromStdString(*stop.skyboxLightingEnvironmentImageURL);
        if (environment->activeSkyboxLightingEnvironmentImageURL() != address)
            environment->loadSkyboxLightingEnvironmentImage(address);
    }
}

void TourModule::renderTourBillboards(bool show)
{
    // Earlier billboards leave the scene first, so showing twice doesn't stack duplicates, and
    // hiding is just this removal followed by the return below.
    for (const scene::Node::Ptr &node : billboardNodes_)
        node->removeFromParent();
    billboardNodes_.clear();
    cards_.clear();
    if (!show || !spatial_ || !spatial_->tour())
        return;
    const std::shared_ptr<scene::Scene> scene = view_ ? view_->scene() : nullptr;
    const scene::Node::Ptr eye = view_ ? view_->pointOfView() : nullptr;
    const QFont font = billboardFont();
    for (const TourItem &stop : *spatial_->tour()) {
        auto geometry = scene::TextGeometry::make(QString::fromStdString(stop.title), billboardDepth, font);
        geometry->materials = {whiteAmbient()};
        auto node = scene::Node::make();
        node->setGeometry(std::move(geometry));
        // The billboard stands where the stop's camera stood. That position was recorded in world
        // space, hence the node goes directly under the root.
        node->setPosition(position(stop));
        // The text's front (+z) faces the eye.
        node->setConstraints({std::make_shared<scene::LookAtConstraint>(eye, glm::vec3(0, 0, 1))});
        attachTourItemCard(node, stop);
        billboardNodes_.push_back(node);
        if (scene)
            scene->rootNode()->addChild(node);
    }
}

void TourModule::attachTourItemCard(const scene::Node::Ptr &node, const TourItem &stop)
{
    // Without a painter the billboard keeps its white text.
    if (!cardPainter_)
        return;
    const qreal pixelRatio = view_ ? view_->devicePixelRatioF() : 1.0;
    // The card may arrive after the billboards were rebuilt. A weak reference keeps the callback
    // from holding a removed node alive, and a failed lock drops the late card.
    const std::weak_ptr<scene::Node> billboard = node;
    cards_.push_back(cardPainter_(stop, pixelRatio, [billboard](const QImage &card) {
        const scene::Node::Ptr shown = billboard.lock();
        if (!shown || !shown->geometry())
            return;
        // Over the billboard's white, so that glyphs over the card's clear ground stay visible.
        QImage surface(card.size(), QImage::Format_RGB32);
        // Drawing works in logical units, so both images need the same ratio. A card 400 pixels
        // wide at ratio 2 would otherwise cover only 200 pixels of the surface.
        surface.setDevicePixelRatio(card.devicePixelRatio());
        surface.fill(Qt::white);
        QPainter(&surface).drawImage(QPointF(0, 0), card);
        auto material = scene::Material::make();
        material->diffuse.contents = surface;
        shown->geometry()->materials = {material};
    }));
}
