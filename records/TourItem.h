#pragma once

#include "records/PelmoxVector3.h"
#include "records/PelmoxVector4.h"
#include "records/ShowcaseMicro.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <memory>
#include <optional>
#include <string>

// One stop of a showcase's guided tour: a camera pose with the camera, sun, light, shadow and sky
// settings the scene restores there.
struct TourItem {
    // The snapshot the studio holds in memory until it uploads it. Never coded; two stops compare
    // and hash their images by identity.
    class LocalImage {
    public:
        virtual ~LocalImage() = default;
    };

    std::optional<Uuid> id{};
    std::optional<Showcase::Micro> showcase{};
    PelmoxVector3 camPosition{};
    PelmoxVector4 camOrientation{}; // quaternion (x, y, z, w)
    double camPov = 0;              // field of view in degrees
    std::string title{};
    std::optional<std::string> description{};
    std::optional<std::string> imageURL{};
    std::optional<float> exposureOffset{};
    std::optional<bool> enableDepthOfField{};
    std::optional<float> aperture{};
    std::optional<float> focusDistance{};
    std::optional<float> duration{};
    std::optional<float> sunAzimuth{};
    std::optional<float> sunAltitude{};
    std::optional<float> sunIntensity{};
    std::optional<float> lightingEnvironmentIntensity{};
    std::optional<float> shadowRadius{};
    std::optional<float> shadowOpacity{};
    std::optional<std::string> skyboxBackgroundImageURL{};
    std::optional<std::string> skyboxLightingEnvironmentImageURL{};
    std::shared_ptr<const LocalImage> localImage{};
};

// "id", "showcase", "imageURL" and "exposureOffset" are written as null when absent; the other
// optional keys are left out.
void to_json(Json &j, const TourItem &value);
void from_json(const Json &j, TourItem &value);
PELMOX_RECORD_EQUALITY(TourItem, id, showcase, camPosition, camOrientation, camPov, title, description, imageURL,
                       exposureOffset, enableDepthOfField, aperture, focusDistance, duration, sunAzimuth, sunAltitude,
                       sunIntensity, lightingEnvironmentIntensity, shadowRadius, shadowOpacity,
                       skyboxBackgroundImageURL, skyboxLightingEnvironmentImageURL, localImage)
