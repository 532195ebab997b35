#pragma once

#include "foundation/coding/Timestamp.h"

#include <optional>
#include <string>

// The preview of a reportable record that the report form shows.
struct ReportMetadata {
    std::optional<std::string> title{};
    std::optional<std::string> imageURLString{};
    std::optional<std::string> creatorName{};
    std::optional<Timestamp> date{};
};
