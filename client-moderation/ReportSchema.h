#pragma once

#include "OrvCore/UrmCore/JsonCoding.h"

#include <string>

// The kind of a reported record; any text is a kind. Each reportable record names its own.
struct ReportSchema {
    std::string rawValue{};

    static ReportSchema user() { return {"user"}; }

    friend bool operator==(const ReportSchema &, const ReportSchema &) = default;
};

inline void to_json(Json &j, const ReportSchema &value) { j = value.rawValue; }
inline void from_json(const Json &j, ReportSchema &value)
{
    if (!j.is_string())
        throw DecodingError("expected a string for ReportSchema");
    value.rawValue = j.get<std::string>();
}
