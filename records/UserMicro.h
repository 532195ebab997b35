#pragma once

#include "records/moderation/ReportMetadata.h"
#include "records/moderation/ReportSchema.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Timestamp.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>

// The service's records of a person. `User` itself has no fields: it encodes as an empty object,
// decodes from any JSON value, and all values are equal.
struct User {
    struct Micro;
    struct Global;
    struct Personal;
    struct CreateData;
    struct PutData;
};
PELMOX_JSON_EMPTY(User)
inline bool operator==(const User &, const User &)
{
    return true;
}
inline void hashInto(record_equality::Hasher &, const User &) {}

// A user's compact public summary, embedded wherever a record names a person.
struct User::Micro {
    std::optional<Uuid> id{};
    std::string username{};
    std::optional<std::string> profilePicURL{};
    std::optional<std::string> firstName{};
    std::optional<std::string> lastName{};
    std::optional<std::string> name{};
    std::optional<std::string> websiteURL{};
    std::optional<Timestamp> createdDate{};

    // Reportable: the display name stands for both title and creator.
    ReportSchema schema() const { return ReportSchema::user(); }
    ReportMetadata metadata() const { return {name, profilePicURL, name, createdDate}; }
};
PELMOX_JSON_DECLARE(User::Micro)
PELMOX_RECORD_EQUALITY(User::Micro, id, username, profilePicURL, firstName, lastName, name, websiteURL, createdDate)
