#pragma once

#include "records/moderation/ReportCategory.h"
#include "records/moderation/ReportSchema.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/Uuid.h"

#include <string>

// Reports of content. `Report` and the service's stored `Report::Global` carry no fields: they
// encode as an empty object and decode from any JSON value.
struct Report {
    // The body of a report submission; every key is always written.
    struct Put {
        ReportCategory category = ReportCategory::other;
        std::string additionalInformation{};
        ReportSchema schema{};
        Uuid modelID{};
    };

    struct Global {};
};
PELMOX_JSON_EMPTY(Report)
PELMOX_JSON_EMPTY(Report::Global)
PELMOX_JSON_DECLARE(Report::Put)
