#include "client-moderation/Report.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(Report::Put, category, additionalInformation, schema, modelID)
