/*
 * Defines the material categories with the JSON coding, title and service enumeration name that
 * the `AssetCategory` concept requires. A new category needs an enumerator, a JSON name and a
 * title.
 */
#pragma once

#include "records/client/ServerEnumName.h"

#include "foundation/coding/CircularCaseSequence.h"
#include "foundation/coding/JsonCodingFwd.h"

#include <string_view>
#include <vector>

/* `paint` is the zero value, so it is also the category of a value-initialized group. */
enum class MaterialCategory { paint, wood, textile, tile, stone, plaster, metal, environment, countertop, other };
PELMOX_JSON_ENUM(MaterialCategory, {{MaterialCategory::paint, "paint"},
                                    {MaterialCategory::wood, "wood"},
                                    {MaterialCategory::textile, "textile"},
                                    {MaterialCategory::tile, "tile"},
                                    {MaterialCategory::stone, "stone"},
                                    {MaterialCategory::plaster, "plaster"},
                                    {MaterialCategory::metal, "metal"},
                                    {MaterialCategory::environment, "environment"},
                                    {MaterialCategory::countertop, "countertop"},
                                    {MaterialCategory::other, "other"}})

template <>
struct CaseList<MaterialCategory> {
    /* Filled during static initialization from the coding helper, which spares a second
       handwritten list. */
    static inline const std::vector<MaterialCategory> all = json_coding::allCases<MaterialCategory>();
};

template <>
struct ServerEnumName<MaterialCategory> {
    /* The concept requires this to convert to a string view. */
    static constexpr std::string_view value = "material_category_enum";
};

std::string_view title(MaterialCategory category);
