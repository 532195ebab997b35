/*
 * Carries one moderation outcome between JSON and memory, for whichever summary type the By
 * parameter names. Encoding, decoding, equality and hashing are friends found through the
 * argument's type, and each goes through the same three fields. A field added to the struct has to
 * be added to all four by hand.
 */
#pragma once

#include "client-moderation/ResolutionType.h"

#include "client-records/UserRepresentable.h"

#include "OrvCore/UrmCore/JsonCoding.h"
#include "OrvCore/UrmCore/RecordEquality.h"

#include <optional>
#include <string>

// A moderator's resolution of a report, with the resolving moderator's public summary.
template <UrmAuth::MicroUserRepresentable By>
struct Resolution {
    ResolutionType resolutionType = ResolutionType::noAction;
    By resolvedBy{};
    std::optional<std::string> additionalComments{};

    friend void to_json(Json &j, const Resolution &value)
    {
        j = Json::object();
        json_coding::encodeField(j, "resolutionType", value.resolutionType);
        json_coding::encodeField(j, "resolvedBy", value.resolvedBy);
        json_coding::encodeField(j, "additionalComments", value.additionalComments);
    }
    friend void from_json(const Json &j, Resolution &value)
    {
        // Anything but an object is refused before a field is touched. The fields are then filled
        // one by one, so an exception midway leaves the earlier ones already overwritten.
        if (!j.is_object())
            throw DecodingError("expected an object for Resolution");
        json_coding::decodeField(j, "resolutionType", value.resolutionType);
        json_coding::decodeField(j, "resolvedBy", value.resolvedBy);
        json_coding::decodeField(j, "additionalComments", value.additionalComments);
    }
    friend bool operator==(const Resolution &a, const Resolution &b)
    {
        return a.resolutionType == b.resolutionType && a.resolvedBy == b.resolvedBy &&
               record_equality::equal(a.additionalComments, b.additionalComments);
    }
    // Feeds the fields that equality compares, so that equal resolutions hash alike.
    friend void hashInto(record_equality::Hasher &h, const Resolution &value)
    {
        h.integer(static_cast<std::int64_t>(value.resolutionType));
        record_equality::feed(h, value.resolvedBy);
        record_equality::feed(h, value.additionalComments);
    }
};
