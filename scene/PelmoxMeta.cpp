/*
 * Supplies the meta record's JSON coding from its listed fields.
 */
#include "scene/PelmoxMeta.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(PelmoxMeta, units, originOffset)
