#pragma once

#include "records/moderation/ReportMetadata.h"
#include "records/moderation/ReportSchema.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/Uuid.h"

#include <concepts>
#include <optional>

// A record that can be reported: its kind, a preview and its identifier, sent as the report's
// schema and model id.
template <class T>
concept Reportable = json_coding::Codable<T> && requires(const T &record)
{
    {
        record.schema()
        } -> std::same_as<ReportSchema>;
    {
        record.metadata()
        } -> std::same_as<ReportMetadata>;
    {
        record.id
        } -> std::convertible_to<std::optional<Uuid>>;
};
