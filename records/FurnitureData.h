/*
 * Describes a furniture item and builds the owned and grouped shapes from the shared catalogue
 * templates. Those templates constrain the item type, so the item must be complete, codable and
 * hashable before either alias names it.
 */
#pragma once

#include "records/AssetCatalogue.h"
#include "records/AssetType.h"
#include "records/FurnitureCategory.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The furniture family of the asset catalogue.
namespace FurnitureData {

// The surface a furniture model is meant to be attached to.
enum class AnchorPosition { floor, wall, ceiling };
PELMOX_JSON_ENUM(AnchorPosition, {{AnchorPosition::floor, "floor"},
                                  {AnchorPosition::wall, "wall"},
                                  {AnchorPosition::ceiling, "ceiling"}})

struct Micro {
    using Category = FurnitureCategory;

    // The catalogue's `AssetData` concept checks the exact types of `assetType`, `title`,
    // `category`, `id` and `imageURL`; changing one of them, such as making the title optional,
    // stops the aliases below from compiling.
    AssetType assetType = AssetType::furniture;
    std::string title{};
    FurnitureCategory category = FurnitureCategory::landscaping;
    std::optional<Uuid> id{};
    std::string imageURL{};
    std::string modelURL{};
    double length = 0;
    double height = 0;
    double depth = 0;
    std::optional<std::string> description{};
    // An absent list is distinct from an empty one.
    std::optional<std::vector<std::string>> imageURLs{};
    std::optional<double> priceUSD{};
    std::optional<std::string> purchaseURL{};
    std::int64_t totalBytes = 0;
    bool published = false;
    bool approved = false;
    AnchorPosition anchorPosition = AnchorPosition::floor;
};
// Coding and equality must stay above the `Global` alias, whose constraint needs both. Equality
// takes in every field, so two items with the same id but different prices are unequal.
PELMOX_JSON_DECLARE(Micro)
PELMOX_RECORD_EQUALITY(Micro, assetType, title, category, id, imageURL, modelURL, length, height, depth, description,
                       imageURLs, priceUSD, purchaseURL, totalBytes, published, approved, anchorPosition)

using Global = OwnedAsset<Micro>;
PELMOX_JSON_DECLARE(Global)

} // namespace FurnitureData

using FurnitureGroup = CategoryGroup<FurnitureCategory, FurnitureData::Micro>;
PELMOX_JSON_DECLARE(FurnitureGroup)
