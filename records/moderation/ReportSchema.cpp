/*
 * Codes a schema as a bare JSON string, not as an object with a rawValue key.
 */
#include "records/moderation/ReportSchema.h"

#include "foundation/coding/JsonCoding.h"

void to_json(Json &j, const ReportSchema &value)
{
    j = value.rawValue;
}

void from_json(const Json &j, ReportSchema &value)
{
    if (!j.is_string())
        throw DecodingError("expected a string for ReportSchema");
    value.rawValue = j.get<std::string>();
}
