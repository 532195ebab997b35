/*
 * Defines the JSON coding of the furniture item, its owned form and its category group.
 */
#include "records/FurnitureData.h"

#include "foundation/coding/JsonCoding.h"

namespace FurnitureData {

PELMOX_JSON_RECORD(Micro, assetType, title, category, id, imageURL, modelURL, length, height, depth, description,
                   imageURLs, priceUSD, purchaseURL, totalBytes, published, approved, anchorPosition)

PELMOX_JSON_RECORD(Global, user, business, micro)

} // namespace FurnitureData

// Outside the namespace, because the group alias is declared at global scope.
PELMOX_JSON_RECORD(FurnitureGroup, category, data)
