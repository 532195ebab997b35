#pragma once

// Kept for coding moderators' resolutions of reports; nothing in the program uses it yet.

#include "records/moderation/ResolutionType.h"

#include "records/client/UserRepresentable.h"

#include "foundation/coding/JsonCoding.h"
#include "foundation/coding/RecordEquality.h"

#include <optional>
#include <string>

// A moderator's resolution of a report, with the resolving moderator's public summary.
template <UrmAuth::MicroUserRepresentable By>
struct Resolution {
    ResolutionType resolutionType = ResolutionType::noAction;
    By resolvedBy{};
    std::optional<std::string> additionalComments{};

    PELMOX_JSON_FRIEND_RECORD(Resolution, resolutionType, resolvedBy, additionalComments)
    PELMOX_FRIEND_RECORD_EQUALITY(Resolution, resolutionType, resolvedBy, additionalComments)
};
