#pragma once

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"

#include <optional>

// The sun's angles (radians), light and shadow; an absent field leaves that setting as it is.
struct SunProperties {
    std::optional<float> azimuth{};
    std::optional<float> altitude{};
    std::optional<float> intensity{};
    std::optional<float> shadowRadius{};
    std::optional<float> shadowOpacity{};
};
PELMOX_JSON_DECLARE(SunProperties)
PELMOX_RECORD_EQUALITY(SunProperties, azimuth, altitude, intensity, shadowRadius, shadowOpacity)
