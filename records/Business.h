#pragma once

#include "records/BusinessMicro.h"
#include "records/BusinessTeamMember.h"
#include "records/Showcase.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Business {

// The public full record behind a business page. Equal when the summaries are.
struct Global {
    Micro micro{};
    std::vector<BusinessTeamMember::Global> team{};
    std::optional<std::vector<Showcase::Global>> showcases{};

    const std::optional<Uuid> &id() const { return micro.id; }
};
PELMOX_JSON_DECLARE(Global)
PELMOX_RECORD_EQUALITY(Global, micro)

// The record members of the business receive. Equal when the summaries and storage used are.
struct Personal {
    Micro micro{};
    std::vector<BusinessTeamMember::Personal> team{};
    std::optional<std::vector<Showcase::Global>> showcases{};
    std::optional<std::int64_t> totalBytesUsed{};

    const std::optional<Uuid> &id() const { return micro.id; }
    // The public record of the same business; its showcase list is never absent.
    Global global() const;
};
PELMOX_JSON_DECLARE(Personal)
PELMOX_RECORD_EQUALITY(Personal, micro, totalBytesUsed)

// The body that creates, applies for or updates a business.
struct CreateData {
    std::string displayName{};
    std::optional<std::string> websiteURL{};
    std::optional<std::string> profilePicURL{};
    std::optional<std::string> description{};
    std::optional<std::string> legalName{};
    std::optional<std::string> address{};
    std::optional<std::string> coordinates{};
};
PELMOX_JSON_DECLARE(CreateData)

} // namespace Business
