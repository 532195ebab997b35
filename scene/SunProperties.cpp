#include "scene/SunProperties.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(SunProperties, azimuth, altitude, intensity, shadowRadius, shadowOpacity)
