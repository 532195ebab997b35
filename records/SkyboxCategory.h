#pragma once

#include "client-records/ServerEnumName.h"

#include "OrvCore/UrmCore/CircularCaseSequence.h"
#include "OrvCore/UrmCore/JsonCoding.h"

#include <array>
#include <string_view>

enum class SkyboxCategory { sunny, sunrise, sunset, cloudy, night, other };
PELMOX_JSON_ENUM(SkyboxCategory,
                 {{SkyboxCategory::sunny, "sunny"},
                  {SkyboxCategory::sunrise, "sunrise"},
                  {SkyboxCategory::sunset, "sunset"},
                  {SkyboxCategory::cloudy, "cloudy"},
                  {SkyboxCategory::night, "night"},
                  {SkyboxCategory::other, "other"}})

template <>
struct CaseList<SkyboxCategory> {
    static constexpr std::array all{SkyboxCategory::sunny,  SkyboxCategory::sunrise, SkyboxCategory::sunset,
                                    SkyboxCategory::cloudy, SkyboxCategory::night,   SkyboxCategory::other};
};

template <>
struct ServerEnumName<SkyboxCategory> {
    static constexpr std::string_view value = "skybox_category_enum";
};

std::string_view title(SkyboxCategory category);
