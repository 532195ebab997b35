/*
 * Writes case names and empty objects into JSON values and reads case names back, returning a
 * reference into the source value.
 */
#include "foundation/coding/JsonCoding.h"

namespace json_coding {

void writeCaseName(Json &j, const char *name)
{
    j = name;
}

const std::string &readCaseName(const Json &j, const char *typeName)
{
    if (!j.is_string())
        throw DecodingError(std::string("expected a case name of ") + typeName);
    return j.get_ref<const std::string &>();
}

void writeEmptyObject(Json &j)
{
    j = Json::object();
}

} // namespace json_coding
