#pragma once

#include "scene/ModelUnit.h"

#include "records/PelmoxVector3.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"

// A model package's meta record (the file units.pmeta): the model's length unit and origin offset.
struct PelmoxMeta {
    ModelUnit units = ModelUnit::meters;
    PelmoxVector3 originOffset{};
};
PELMOX_JSON_DECLARE(PelmoxMeta)
PELMOX_RECORD_EQUALITY(PelmoxMeta, units, originOffset)
