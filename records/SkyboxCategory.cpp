/*
 * Gives each sky category its English label as a view of a string literal, valid for the whole
 * run; a value outside the enumerators yields an empty view.
 */
#include "records/SkyboxCategory.h"

std::string_view title(SkyboxCategory category)
{
    switch (category) {
    case SkyboxCategory::sunny:
        return "Sunny";
    case SkyboxCategory::sunrise:
        return "Sunrise";
    case SkyboxCategory::sunset:
        return "Sunset";
    case SkyboxCategory::cloudy:
        return "Cloudy";
    case SkyboxCategory::night:
        return "Night";
    case SkyboxCategory::other:
        return "Other";
    }
    return {};
}
