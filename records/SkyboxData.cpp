/*
 * Defines the JSON coding of a sky, a sky with its owner, and a group of skies under one category.
 */
#include "records/SkyboxData.h"

#include "foundation/coding/JsonCoding.h"

namespace SkyboxData {

PELMOX_JSON_RECORD(Micro, assetType, id, backgroundImageURL, lightingEnvironmentImageURL, imageURL,
                   lightingEnvironmentIntensity, sunIntensity, title, category, approved, published)

PELMOX_JSON_RECORD(Global, business, user, micro)

} // namespace SkyboxData

PELMOX_JSON_RECORD(SkyboxGroup, category, data)
