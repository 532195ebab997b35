/*
 * Maps each material category to the title shown for it, which may differ from the JSON name in
 * more than case: "textile" is titled "Textiles".
 */
#include "records/MaterialCategory.h"

std::string_view title(MaterialCategory category)
{
    // No default case, so compilers can point out a category without a title.
    switch (category) {
    case MaterialCategory::paint:
        return "Paint";
    case MaterialCategory::wood:
        return "Wood";
    case MaterialCategory::textile:
        return "Textiles";
    case MaterialCategory::tile:
        return "Tile";
    case MaterialCategory::stone:
        return "Stone";
    case MaterialCategory::plaster:
        return "Plaster";
    case MaterialCategory::metal:
        return "Metals";
    case MaterialCategory::environment:
        return "Environment";
    case MaterialCategory::countertop:
        return "Countertop";
    case MaterialCategory::other:
        return "Other";
    }
    // Only a value outside the enumeration gets here, and it yields an empty title.
    return {};
}
