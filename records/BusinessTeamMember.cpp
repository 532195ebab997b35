/*
 * Defines the JSON coding of both membership records; the personal one nests the public one.
 */
#include "records/BusinessTeamMember.h"

#include "foundation/coding/JsonCoding.h"

namespace BusinessTeamMember {

PELMOX_JSON_RECORD(Global, id, business, user, role)

PELMOX_JSON_RECORD(Personal, global)

} // namespace BusinessTeamMember
