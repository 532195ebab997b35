/*
 * Ties each sky category to its JSON text, its server enum name and its display label. The
 * specializations let generic code find the case list and server name from the type alone.
 */
#pragma once

#include "records/client/ServerEnumName.h"

#include "foundation/coding/CircularCaseSequence.h"
#include "foundation/coding/JsonCodingFwd.h"

#include <string_view>
#include <vector>

enum class SkyboxCategory { sunny, sunrise, sunset, cloudy, night, other };
PELMOX_JSON_ENUM(SkyboxCategory, {{SkyboxCategory::sunny, "sunny"},
                                  {SkyboxCategory::sunrise, "sunrise"},
                                  {SkyboxCategory::sunset, "sunset"},
                                  {SkyboxCategory::cloudy, "cloudy"},
                                  {SkyboxCategory::night, "night"},
                                  {SkyboxCategory::other, "other"}})

template <>
struct CaseList<SkyboxCategory> {
    /* Filled during static initialization, so initializers in other translation units cannot count
       on it being ready. */
    static inline const std::vector<SkyboxCategory> all = json_coding::allCases<SkyboxCategory>();
};

template <>
struct ServerEnumName<SkyboxCategory> {
    static constexpr std::string_view value = "skybox_category_enum";
};

std::string_view title(SkyboxCategory category);
