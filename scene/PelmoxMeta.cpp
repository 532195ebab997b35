#include "scene/PelmoxMeta.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(PelmoxMeta, units, originOffset)
