#pragma once

#include "records/AssetCatalogue.h"
#include "records/AssetType.h"
#include "records/MaterialCategory.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>

// The material family of the asset catalogue. A material is applied through its preview image; the
// five surface values travel with the record uninterpreted.
namespace MaterialData {

struct Micro {
    using Category = MaterialCategory;

    AssetType assetType = AssetType::material;
    std::string title{};
    std::optional<Uuid> id{};
    std::optional<float> roughness{};
    std::optional<float> metalness{};
    std::optional<float> specular{};
    std::optional<float> diffuse{};
    std::optional<float> opacity{};
    MaterialCategory category = MaterialCategory::paint;
    std::string imageURL{};
    bool approved = false;
    bool published = false;
};
PELMOX_JSON_DECLARE(Micro)
PELMOX_RECORD_EQUALITY(Micro, assetType, title, id, roughness, metalness, specular, diffuse, opacity, category,
                       imageURL, approved, published)

using Global = OwnedAsset<Micro>;
PELMOX_JSON_DECLARE(Global)

} // namespace MaterialData

using MaterialGroup = CategoryGroup<MaterialCategory, MaterialData::Micro>;
PELMOX_JSON_DECLARE(MaterialGroup)
