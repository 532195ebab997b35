#pragma once

#include "client-moderation/ReportMetadata.h"
#include "client-moderation/ReportSchema.h"

#include "OrvCore/UrmCore/JsonCodingFwd.h"
#include "OrvCore/UrmCore/Uuid.h"

#include <concepts>
#include <optional>

// A record that can be reported: its kind, a preview and its identifier, sent as the report's
// schema and model id.
template <class T>
concept Reportable = json_coding::Codable<T> && requires(const T &record) {
    { record.schema() } -> std::same_as<ReportSchema>;
    { record.metadata() } -> std::same_as<ReportMetadata>;
    { record.id } -> std::convertible_to<std::optional<Uuid>>;
};
