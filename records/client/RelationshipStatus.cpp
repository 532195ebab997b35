/*
 * Encodes a relationship status as the JSON string of its case name.
 */
#include "records/client/RelationshipStatus.h"

#include "foundation/coding/JsonCoding.h"

std::string jsonData(RelationshipStatus status)
{
    return json_coding::encodeString(status);
}
