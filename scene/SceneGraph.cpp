/*
 * Gives live access to the hub's current lens, sun and scene, and compares, hashes and codes the
 * graph's own stored fields. The accessors go through helpers that walk from the hub to a module
 * and on to the object at each call, so nothing is cached. Where a link in that chain is null, a
 * getter returns nullopt and a setter does nothing. The setters can be const because they change
 * the hub's objects and not the graph. Equality, hashing and JSON leave those live values out.
 */
#include "scene/SceneGraph.h"

#include "scene/PelmoxCamera.h"
#include "scene/SceneCameras.h"
#include "scene/SceneEnvironment.h"
#include "scene/SceneHub.h"
#include "scene/Sun.h"

#include "platform/scene/render/SceneView.h"

#include "foundation/coding/JsonCoding.h"

namespace {

scene::Camera::Ptr currentLens(const SceneHub *spatial)
{
    const SceneCameras *module = spatial ? spatial->camera() : nullptr;
    const auto rig = module ? module->currentCamera() : nullptr;
    return rig ? rig->lens() : nullptr;
}

// The result type follows from what read returns for a lens. A lambda returning a bool gives
// std::optional<bool>, which keeps "no lens" (nullopt) apart from false. The lambdas here return
// copies, so no reference into the lens escapes.
template <class Read>
auto readLens(const SceneHub *spatial, Read read) -> std::optional<decltype(read(std::declval<scene::Camera &>()))>
{
    if (const scene::Camera::Ptr lens = currentLens(spatial))
        return read(*lens);
    return std::nullopt;
}

template <class Write>
void writeLens(const SceneHub *spatial, Write write)
{
    if (const scene::Camera::Ptr lens = currentLens(spatial))
        write(*lens);
}

Sun *environmentSun(const SceneHub *spatial)
{
    const SceneEnvironment *environment = spatial ? spatial->environment() : nullptr;
    return environment ? environment->sun() : nullptr;
}

scene::Scene *environmentScene(const SceneHub *spatial)
{
    const SceneEnvironment *environment = spatial ? spatial->environment() : nullptr;
    const scene::render::SceneView *view = environment ? environment->view() : nullptr;
    // The raw pointer does not keep the scene alive, so callers use it at once and do not store
    // it.
    return view ? view->scene().get() : nullptr;
}

} // namespace

std::optional<double> SceneGraph::fieldOfView() const
{
    return readLens(spatial, [](scene::Camera &lens) { return lens.fieldOfView.value(); });
}

// Goes through the rig and not writeLens, because the rig checks the range and chooses what to
// change. A perspective rig drops 130, so the getter goes on returning the old angle; the
// orthographic rig changes its scale, which fieldOfView() does not read.
void SceneGraph::setFieldOfView(double value) const
{
    const SceneCameras *module = spatial ? spatial->camera() : nullptr;
    if (const auto rig = module ? module->currentCamera() : nullptr)
        rig->setFieldOfViewAnimated(value);
}

std::optional<double> SceneGraph::exposureOffset() const
{
    return readLens(spatial, [](scene::Camera &lens) { return lens.exposureOffset.value(); });
}

void SceneGraph::setExposureOffset(double value) const
{
    writeLens(spatial, [value](scene::Camera &lens) { lens.exposureOffset.set(value); });
}

std::optional<bool> SceneGraph::wantsDepthOfField() const
{
    return readLens(spatial, [](scene::Camera &lens) { return lens.wantsDepthOfField; });
}

void SceneGraph::setWantsDepthOfField(bool value) const
{
    writeLens(spatial, [value](scene::Camera &lens) { lens.wantsDepthOfField = value; });
}

std::optional<double> SceneGraph::fStop() const
{
    // The lens holds the f-stop multiplied by apertureUnit. This division and the multiplication
    // in setFStop must stay inverses, or a value written would read back differently.
    return readLens(spatial, [](scene::Camera &lens) { return lens.fStop / apertureUnit; });
}

void SceneGraph::setFStop(double value) const
{
    writeLens(spatial, [value](scene::Camera &lens) { lens.fStop = value * apertureUnit; });
}

std::optional<double> SceneGraph::focusDistance() const
{
    return readLens(spatial, [](scene::Camera &lens) { return lens.focusDistance; });
}

void SceneGraph::setFocusDistance(double value) const
{
    writeLens(spatial, [value](scene::Camera &lens) { lens.focusDistance = value; });
}

std::optional<SunProperties> SceneGraph::sunProperties() const
{
    // The sun comes from the environment module, not from the camera, so it can be read while
    // there is no rig.
    if (const Sun *sun = environmentSun(spatial))
        return sun->properties();
    return std::nullopt;
}

void SceneGraph::setSunProperties(const SunProperties &value) const
{
    if (Sun *sun = environmentSun(spatial))
        sun->setProperties(value);
}

std::optional<float> SceneGraph::lightingEnvironmentIntensity() const
{
    if (const scene::Scene *scene = environmentScene(spatial))
        return scene->lightingEnvironment.intensity.value();
    return std::nullopt;
}

void SceneGraph::setLightingEnvironmentIntensity(float value) const
{
    if (scene::Scene *scene = environmentScene(spatial))
        scene->lightingEnvironment.intensity.set(value);
}

std::optional<bool> SceneGraph::wantsScreenSpaceReflection() const
{
    if (const scene::Scene *scene = environmentScene(spatial))
        return scene->wantsScreenSpaceReflection;
    return std::nullopt;
}

void SceneGraph::setWantsScreenSpaceReflection(bool value) const
{
    if (scene::Scene *scene = environmentScene(spatial))
        scene->wantsScreenSpaceReflection = value;
}

// The hub pointer is left out: graphs linked to different hubs are equal when their stored fields
// match. hashInto must feed no field that is not compared here, or equal graphs could hash
// differently.
bool operator==(const SceneGraph &a, const SceneGraph &b)
{
    return record_equality::equal(a.tour, b.tour) && record_equality::equal(a.skybox, b.skybox)
           && record_equality::equal(a.sunGeoPosition, b.sunGeoPosition) && a.cameraType == b.cameraType;
}

void hashInto(record_equality::Hasher &h, const SceneGraph &value)
{
    record_equality::feed(h, value.tour);
    record_equality::feed(h, value.skybox);
    record_equality::feed(h, value.sunGeoPosition);
    // Feeds the case name and not the enum's number, so reordering the cases leaves the hash
    // unchanged, while renaming one alters it.
    h.text(caseName(value.cameraType));
}

void to_json(Json &j, const SceneGraph &value)
{
    j = Json::object();
    json_coding::encodeField(j, "tour", value.tour);
    // The hub link is not encoded; an empty object stands in its place because from_json requires
    // the key.
    j["spatial"] = Json::object();
    json_coding::encodeField(j, "skybox", value.skybox);
    json_coding::encodeField(j, "sunGeoPosition", value.sunGeoPosition);
    j["cameraType"] = value.cameraType;
}

void from_json(const Json &j, SceneGraph &value)
{
    if (!j.is_object())
        throw DecodingError("expected an object for SceneGraph");
    // Decodes into a local record, so that a throw at any field leaves the caller's value
    // untouched.
    SceneGraph read;
    json_coding::decodeField(j, "tour", read.tour);
    // Only the key's presence is checked. Its content is ignored, and no hub link is taken from
    // the JSON.
    if (!j.contains("spatial"))
        throw DecodingError("missing key \"spatial\"");
    json_coding::decodeField(j, "skybox", read.skybox);
    json_coding::decodeField(j, "sunGeoPosition", read.sunGeoPosition);
    json_coding::decodeField(j, "cameraType", read.cameraType);
    value = std::move(read);
}
