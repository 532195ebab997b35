#pragma once

#include "foundation/coding/JsonCodingFwd.h"

#include <string>

// The kind of a reported record; any text is a kind. Each reportable record names its own.
struct ReportSchema {
    std::string rawValue{};

    static ReportSchema user() { return {"user"}; }

    friend bool operator==(const ReportSchema &, const ReportSchema &) = default;
};

void to_json(Json &j, const ReportSchema &value);
void from_json(const Json &j, ReportSchema &value);
