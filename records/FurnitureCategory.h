/*
 * Defines the furniture categories and what the catalogue's `AssetCategory` concept asks of them:
 * JSON coding, a display title and the service's enumeration name. A new category needs an
 * enumerator and a JSON name here and a title in the switch of the source file.
 */
#pragma once

#include "records/client/ServerEnumName.h"

#include "foundation/coding/CircularCaseSequence.h"
#include "foundation/coding/JsonCodingFwd.h"

#include <string_view>
#include <vector>

/* `landscaping` comes first and so has the value zero, which is what a value-initialized
   `CategoryGroup` starts with. */
enum class FurnitureCategory {
    landscaping,
    chairs,
    tablesDesks,
    beds,
    couches,
    wardrobes,
    lighting,
    indoorPlants,
    textiles,
    patio,
    media,
};
PELMOX_JSON_ENUM(FurnitureCategory, {{FurnitureCategory::landscaping, "landscaping"},
                                     {FurnitureCategory::chairs, "chairs"},
                                     {FurnitureCategory::tablesDesks, "tablesDesks"},
                                     {FurnitureCategory::beds, "beds"},
                                     {FurnitureCategory::couches, "couches"},
                                     {FurnitureCategory::wardrobes, "wardrobes"},
                                     {FurnitureCategory::lighting, "lighting"},
                                     {FurnitureCategory::indoorPlants, "indoorPlants"},
                                     {FurnitureCategory::textiles, "textiles"},
                                     {FurnitureCategory::patio, "patio"},
                                     {FurnitureCategory::media, "media"}})

template <>
struct CaseList<FurnitureCategory> {
    /* Taken from the coding helper instead of being written out a second time. The vector is
       filled during static initialization, not at compile time. */
    static inline const std::vector<FurnitureCategory> all = json_coding::allCases<FurnitureCategory>();
};

template <>
struct ServerEnumName<FurnitureCategory> {
    static constexpr std::string_view value = "furniture_category_enum";
};

/* Declared beside the enumeration so that the concept finds it by argument-dependent lookup. */
std::string_view title(FurnitureCategory category);
