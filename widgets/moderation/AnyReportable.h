#pragma once

#include "client-moderation/ReportMetadata.h"
#include "client-moderation/ReportSchema.h"
#include "client-moderation/Reportable.h"

#include "OrvCore/UrmCore/Uuid.h"

#include <optional>

// What the report form needs of any reportable record: its kind, its preview and its identifier.
struct AnyReportable {
    ReportSchema schema;
    ReportMetadata metadata;
    std::optional<Uuid> id;

    template <Reportable T>
    static AnyReportable of(const T &record)
    {
        return {record.schema(), record.metadata(), record.id};
    }
};
