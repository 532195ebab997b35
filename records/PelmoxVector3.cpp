/*
 * Defines the JSON coding of the three-component vector.
 */
#include "records/PelmoxVector3.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(PelmoxVector3, x, y, z)
