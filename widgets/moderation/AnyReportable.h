#pragma once

#include "records/moderation/ReportMetadata.h"
#include "records/moderation/ReportSchema.h"
#include "records/moderation/Reportable.h"

#include "foundation/coding/Uuid.h"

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
