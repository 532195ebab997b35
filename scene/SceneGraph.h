#pragma once

#include "scene/PelmoxCameraType.h"
#include "scene/SunGeoPosition.h"
#include "scene/SunProperties.h"

#include "records/SkyboxData.h"
#include "records/TourItem.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"

#include <optional>
#include <vector>

class SceneHub;

// The scene state the hub publishes: the current camera rig and, for storage, the tour, the sky and
// the sun's place and time. Beside the stored fields it offers live bridges to the lens of the
// current rig and to the environment's sun, lighting and reflections; each reads absent and writes
// nothing while a link of its path (hub, module, rig, camera, view, scene) is missing.
//
// JSON: "tour", "skybox" and "sunGeoPosition" only when present; "spatial" always, as {} (read as
// any value, but required); "cameraType" always.
struct SceneGraph {
    std::optional<std::vector<TourItem>> tour{};
    const SceneHub *spatial = nullptr; // non-owning back reference to the hub; never coded, never compared
    std::optional<SkyboxData::Micro> skybox{};
    std::optional<SunGeoPosition> sunGeoPosition{};
    PelmoxCameraType cameraType = PelmoxCameraType::firstPerson;

    // Lens of the current rig. A field of view goes through the rig's 0.05 s setter and its bounds
    // (the orthographic rig reads its field of view and writes its scale); the rest apply at once.
    std::optional<double> fieldOfView() const;
    void setFieldOfView(double value) const;
    std::optional<double> exposureOffset() const;
    void setExposureOffset(double value) const;
    std::optional<bool> wantsDepthOfField() const;
    void setWantsDepthOfField(bool value) const;
    // The aperture in f-number / 100 (0.22 is f/22), the unit of the camera drawer's aperture row.
    static constexpr double apertureUnit = 100;
    std::optional<double> fStop() const;
    void setFStop(double value) const;
    std::optional<double> focusDistance() const;
    void setFocusDistance(double value) const;

    // The environment's sun, lighting environment and reflections.
    std::optional<SunProperties> sunProperties() const;
    void setSunProperties(const SunProperties &value) const;
    std::optional<float> lightingEnvironmentIntensity() const;
    void setLightingEnvironmentIntensity(float value) const;
    std::optional<bool> wantsScreenSpaceReflection() const;
    void setWantsScreenSpaceReflection(bool value) const;
};

bool operator==(const SceneGraph &a, const SceneGraph &b);
void hashInto(record_equality::Hasher &h, const SceneGraph &value);

void to_json(Json &j, const SceneGraph &value);
void from_json(const Json &j, SceneGraph &value);
