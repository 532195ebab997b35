#pragma once

// Kept for coding what a moderator did with a report; nothing in the program uses it yet.

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"

#include <optional>
#include <string_view>

// What a moderator did about a report. Travels as an object whose single key is the case name and
// whose value is an empty object: {"noAction":{}}.
enum class ResolutionType { noAction, contentRemoved, contentHidden, userSuspended, userBanned };

std::string_view caseName(ResolutionType type);
std::optional<ResolutionType> resolutionTypeNamed(std::string_view name);

void to_json(Json &j, const ResolutionType &value);
// Keys that name no case are ignored; anything but exactly one case key fails.
void from_json(const Json &j, ResolutionType &value);

inline void hashInto(record_equality::Hasher &h, ResolutionType value)
{
    h.integer(static_cast<std::int64_t>(value));
}
