/*
 * Defines the JSON coding of Report::Put, which the header only declares.
 */
#include "records/moderation/Report.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(Report::Put, category, additionalInformation, schema, modelID)
