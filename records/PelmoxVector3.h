#pragma once

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"

// A plain three-component vector of the scene's records; every component is required in JSON.
struct PelmoxVector3 {
    double x = 0;
    double y = 0;
    double z = 0;
};
PELMOX_JSON_DECLARE(PelmoxVector3)
PELMOX_RECORD_EQUALITY(PelmoxVector3, x, y, z)
