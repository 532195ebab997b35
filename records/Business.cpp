/*
 * Derives a business's public record from the one its members receive, and defines the JSON coding
 * of both and of the request body.
 */
#include "records/Business.h"

#include "foundation/coding/JsonCoding.h"

namespace Business {

Global Personal::global() const
{
    // An absent showcase list becomes an empty one; the storage used has no public field and is
    // dropped.
    Global result{micro, {}, showcases.value_or(std::vector<Showcase::Global>{})};
    result.team.reserve(team.size());
    for (const auto &member : team)
        result.team.push_back(member.global);
    return result;
}

} // namespace Business

namespace Business {

PELMOX_JSON_RECORD(Global, micro, team, showcases)

PELMOX_JSON_RECORD(Personal, micro, team, showcases, totalBytesUsed)

PELMOX_JSON_RECORD(CreateData, displayName, websiteURL, profilePicURL, description, legalName, address, coordinates)

} // namespace Business
