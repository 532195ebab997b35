/*
 * Describes a project as a summary, a full record that wraps the summary, and a creation body that
 * pairs a summary with the id of a business. The project's id lives only in the summary.
 */
#pragma once

#include "records/BusinessMicro.h"
#include "records/BusinessTeamMember.h"
#include "records/Media.h"
#include "records/UserMicro.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Timestamp.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>
#include <vector>

// A business's projects.
namespace Project {

struct Micro {
    std::optional<Uuid> id{};
    // Compared through its JSON text, so comparing two projects can encode their businesses.
    Business::Micro business{};
    std::string title{};
    std::optional<Timestamp> createdDate{};
    std::optional<Timestamp> lastUpdated{};
    std::optional<std::string> coordinates{};
    std::optional<std::string> previewImageURL{};
};
PELMOX_JSON_DECLARE(Micro)
PELMOX_RECORD_EQUALITY(Micro, id, business, title, createdDate, lastUpdated, coordinates, previewImageURL)

// The full public record; it carries a business of its own beside the one in its summary.
struct Global {
    // Held separately from `micro.business`; nothing here keeps the two in step, and equality
    // takes in both.
    Business::Micro business{};
    std::vector<BusinessTeamMember::Global> team{};
    std::vector<User::Micro> clients{};
    std::vector<Media::Global> media{};
    Micro micro{};

    // Refers into this record, so the reference must not outlive it.
    const std::optional<Uuid> &id() const { return micro.id; }
};
PELMOX_JSON_DECLARE(Global)
PELMOX_RECORD_EQUALITY(Global, business, team, clients, media, micro)

struct CreateData {
    // Not optional, unlike the project's own id, which may be absent from the summary.
    Uuid businessID{};
    Micro micro{};
};
PELMOX_JSON_DECLARE(CreateData)
PELMOX_RECORD_EQUALITY(CreateData, businessID, micro)

} // namespace Project
