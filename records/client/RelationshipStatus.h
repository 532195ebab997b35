#pragma once

#include "foundation/coding/JsonCodingFwd.h"

#include <string>

// The relationship of the signed-in user to another user, as the service reports it. `none` is a
// value of its own, distinct from an absent relationship.
enum class RelationshipStatus { following, blocked, muted, suspended, banned, none };
PELMOX_JSON_ENUM(RelationshipStatus, {{RelationshipStatus::following, "following"},
                                      {RelationshipStatus::blocked, "blocked"},
                                      {RelationshipStatus::muted, "muted"},
                                      {RelationshipStatus::suspended, "suspended"},
                                      {RelationshipStatus::banned, "banned"},
                                      {RelationshipStatus::none, "none"}})

inline bool isFollowing(RelationshipStatus status)
{
    return status == RelationshipStatus::following;
}
inline bool isBlocked(RelationshipStatus status)
{
    return status == RelationshipStatus::blocked;
}
inline bool isSuspendedOrBanned(RelationshipStatus status)
{
    return status == RelationshipStatus::suspended || status == RelationshipStatus::banned;
}

// The body of a relationship update: the case name as a JSON string ("\"blocked\"").
std::string jsonData(RelationshipStatus status);
