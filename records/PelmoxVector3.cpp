#include "records/PelmoxVector3.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(PelmoxVector3, x, y, z)
