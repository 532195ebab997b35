#pragma once

#include "OrvCore/UrmCore/JsonCoding.h"

// The length unit of a model's coordinates; coded as its case name.
enum class ModelUnit { meters, feet, inches, centimeters };
PELMOX_JSON_ENUM(ModelUnit,
                 {{ModelUnit::meters, "meters"},
                  {ModelUnit::feet, "feet"},
                  {ModelUnit::inches, "inches"},
                  {ModelUnit::centimeters, "centimeters"}})
