#pragma once

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"

// A plain four-component vector of the scene's records; every component is required in JSON.
struct PelmoxVector4 {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;
};
PELMOX_JSON_DECLARE(PelmoxVector4)
PELMOX_RECORD_EQUALITY(PelmoxVector4, x, y, z, w)
