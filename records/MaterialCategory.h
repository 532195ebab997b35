#pragma once

#include "client-records/ServerEnumName.h"

#include "OrvCore/UrmCore/CircularCaseSequence.h"
#include "OrvCore/UrmCore/JsonCoding.h"

#include <array>
#include <string_view>

enum class MaterialCategory { paint, wood, textile, tile, stone, plaster, metal, environment, countertop, other };
PELMOX_JSON_ENUM(MaterialCategory,
                 {{MaterialCategory::paint, "paint"},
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
    static constexpr std::array all{
        MaterialCategory::paint,   MaterialCategory::wood,  MaterialCategory::textile,     MaterialCategory::tile,
        MaterialCategory::stone,   MaterialCategory::plaster, MaterialCategory::metal,     MaterialCategory::environment,
        MaterialCategory::countertop, MaterialCategory::other,
    };
};

template <>
struct ServerEnumName<MaterialCategory> {
    static constexpr std::string_view value = "material_category_enum";
};

std::string_view title(MaterialCategory category);
