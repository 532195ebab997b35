#include "records/PelmoxVector4.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(PelmoxVector4, x, y, z, w)
