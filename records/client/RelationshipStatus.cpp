#include "client-records/RelationshipStatus.h"

#include "OrvCore/UrmCore/JsonCoding.h"

std::string jsonData(RelationshipStatus status)
{
    return json_coding::encodeString(status);
}
