#pragma once

#include "records/BusinessMicro.h"
#include "records/TeamRole.h"
#include "records/UserMicro.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

// A user's membership in the team of a business.
namespace BusinessTeamMember {

// One membership as anyone may see it; memberships are equal when their ids are.
struct Global {
    Uuid id{};
    Business::Micro business{};
    User::Micro user{};
    TeamRole role = TeamRole::owner;
};
PELMOX_JSON_DECLARE(Global)
PELMOX_RECORD_EQUALITY(Global, id)

// The same membership as a member receives it about their own businesses and account.
struct Personal {
    Global global{};

    const Uuid &id() const { return global.id; }
};
PELMOX_JSON_DECLARE(Personal)
PELMOX_RECORD_EQUALITY(Personal, global)

} // namespace BusinessTeamMember
