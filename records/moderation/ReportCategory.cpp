/*
 * Gives each report reason its English display title, kept apart from the case name that JSON
 * carries.
 */
#include "records/moderation/ReportCategory.h"

std::string_view title(ReportCategory category)
{
    switch (category) {
    case ReportCategory::personalPreference:
        return "Not interested";
    case ReportCategory::nsfw:
        return "Nudity or sexualized content";
    case ReportCategory::harassment:
        return "Harassment";
    case ReportCategory::violence:
        return "Violence";
    case ReportCategory::illegalSubstance:
        return "Illegal substance use";
    case ReportCategory::offensive:
        return "Offensive";
    case ReportCategory::misinformation:
        return "Misinformation";
    case ReportCategory::infringement:
        return "Copyright infringement";
    case ReportCategory::spam:
        return "Spam";
    case ReportCategory::other:
        return "Other";
    }
    // Reached only by a value outside the enumeration, which gets an empty title. With no default
    // label above, compilers can warn about a new case that lacks a title.
    return {};
}
