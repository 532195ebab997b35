#pragma once

#include "foundation/coding/JsonCodingFwd.h"

#include <array>

// The length unit a model's coordinates are written in; JSON as its raw value.
enum class ModelUnit { meters, feet, inches, centimeters };
PELMOX_JSON_ENUM(ModelUnit, {{ModelUnit::meters, "meters"},
                             {ModelUnit::feet, "feet"},
                             {ModelUnit::inches, "inches"},
                             {ModelUnit::centimeters, "centimeters"}})

// Meters per unit: the factor that scales a model in this unit to the scene's meters.
inline double scaleFactor(ModelUnit unit)
{
    static constexpr std::array<double, 4> factors{1.0, 0.3048, 0.0254, 0.01};
    return factors[static_cast<std::size_t>(unit)];
}
