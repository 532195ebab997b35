#pragma once

#include "records/AssetCatalogue.h"
#include "records/AssetType.h"
#include "records/BusinessMicro.h"
#include "records/SkyboxCategory.h"
#include "records/UserMicro.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>

// The sky family of the asset catalogue: a background image, an image that lights the scene and a
// thumbnail, with the lighting and sun intensities.
namespace SkyboxData {

struct Micro {
    using Category = SkyboxCategory;

    AssetType assetType = AssetType::skybox;
    std::optional<Uuid> id{};
    std::string backgroundImageURL{};
    std::string lightingEnvironmentImageURL{};
    std::string imageURL{};
    float lightingEnvironmentIntensity = 0;
    float sunIntensity = 0;
    std::string title{};
    SkyboxCategory category = SkyboxCategory::sunny;
    bool approved = false;
    bool published = false;
};
PELMOX_JSON_DECLARE(Micro)
PELMOX_RECORD_EQUALITY(Micro, assetType, id, backgroundImageURL, lightingEnvironmentImageURL, imageURL,
                       lightingEnvironmentIntensity, sunIntensity, title, category, approved, published)

// A sky with its owner; unlike the other families the business comes before the user.
struct Global {
    std::optional<Business::Micro> business{};
    std::optional<User::Micro> user{};
    Micro micro{};
};
PELMOX_JSON_DECLARE(Global)
PELMOX_RECORD_EQUALITY(Global, business, user, micro)

} // namespace SkyboxData

using SkyboxGroup = CategoryGroup<SkyboxCategory, SkyboxData::Micro>;
PELMOX_JSON_DECLARE(SkyboxGroup)
