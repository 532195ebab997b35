/*
 * Defines the JSON coding of the material item, its owned form and, at global scope, its category
 * group.
 */
#include "records/MaterialData.h"

#include "foundation/coding/JsonCoding.h"

namespace MaterialData {

PELMOX_JSON_RECORD(Micro, assetType, title, id, roughness, metalness, specular, diffuse, opacity, category, imageURL,
                   approved, published)

PELMOX_JSON_RECORD(Global, user, business, micro)

} // namespace MaterialData

PELMOX_JSON_RECORD(MaterialGroup, category, data)
