#include "scene/SunProperties.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(SunProperties, azimuth, altitude, intensity, shadowRadius, shadowOpacity)
