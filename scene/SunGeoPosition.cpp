#include "scene/SunGeoPosition.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(SunGeoPosition, latitude, longitude, time)
