#include "records/BusinessTeamMember.h"

#include "OrvCore/UrmCore/JsonCoding.h"

namespace BusinessTeamMember {

PELMOX_JSON_RECORD(Global, id, business, user, role)

PELMOX_JSON_RECORD(Personal, global)

} // namespace BusinessTeamMember
