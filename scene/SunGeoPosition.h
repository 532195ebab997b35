#pragma once

#include "OrvCore/UrmCore/JsonCodingFwd.h"
#include "OrvCore/UrmCore/RecordEquality.h"
#include "OrvCore/UrmCore/Timestamp.h"

// Where and when the sun is seen from: degrees north and east, and the instant.
struct SunGeoPosition {
    double latitude = 0;
    double longitude = 0;
    Timestamp time{};
};
PELMOX_JSON_DECLARE(SunGeoPosition)
PELMOX_RECORD_EQUALITY(SunGeoPosition, latitude, longitude, time)
