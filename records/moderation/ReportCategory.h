/*
 * Defines the reasons for a report, their names in JSON and the list of all cases.
 */
#pragma once

#include "foundation/coding/CircularCaseSequence.h"
#include "foundation/coding/JsonCodingFwd.h"

#include <string_view>
#include <vector>

// The reasons a user can give for a report.
enum class ReportCategory {
    personalPreference,
    nsfw,
    harassment,
    violence,
    illegalSubstance,
    offensive,
    misinformation,
    infringement,
    spam,
    other,
};
// These names are the wire format, so changing one changes what is sent and accepted, while a
// display title can change freely. A new case needs an entry here and one in title().
PELMOX_JSON_ENUM(ReportCategory, {{ReportCategory::personalPreference, "personalPreference"},
                                  {ReportCategory::nsfw, "nsfw"},
                                  {ReportCategory::harassment, "harassment"},
                                  {ReportCategory::violence, "violence"},
                                  {ReportCategory::illegalSubstance, "illegalSubstance"},
                                  {ReportCategory::offensive, "offensive"},
                                  {ReportCategory::misinformation, "misinformation"},
                                  {ReportCategory::infringement, "infringement"},
                                  {ReportCategory::spam, "spam"},
                                  {ReportCategory::other, "other"}})

template <>
struct CaseList<ReportCategory> {
    // Inline, so every file that includes this header shares one vector. It comes from
    // json_coding::allCases, so there is no second handwritten list to keep in step.
    static inline const std::vector<ReportCategory> all = json_coding::allCases<ReportCategory>();
};

// The display title of a reason.
std::string_view title(ReportCategory category);
