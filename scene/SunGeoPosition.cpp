#include "scene/SunGeoPosition.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(SunGeoPosition, latitude, longitude, time)
