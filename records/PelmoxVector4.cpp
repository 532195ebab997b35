/*
 * Defines the JSON coding of the four-component vector.
 */
#include "records/PelmoxVector4.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(PelmoxVector4, x, y, z, w)
