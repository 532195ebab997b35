#pragma once

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Timestamp.h"

// Where and when the sun is seen from: degrees north and east, and the instant.
struct SunGeoPosition {
    double latitude = 0;
    double longitude = 0;
    Timestamp time{};
};
PELMOX_JSON_DECLARE(SunGeoPosition)
PELMOX_RECORD_EQUALITY(SunGeoPosition, latitude, longitude, time)
