#pragma once

#include "OrvCore/UrmCore/JsonCoding.h"
#include "OrvCore/UrmCore/RecordEquality.h"

// A plain three-component vector of the scene's records; every component is required in JSON.
struct PelmoxVector3 {
    double x = 0;
    double y = 0;
    double z = 0;
};
PELMOX_JSON_RECORD(PelmoxVector3, x, y, z)
PELMOX_RECORD_EQUALITY(PelmoxVector3, x, y, z)
