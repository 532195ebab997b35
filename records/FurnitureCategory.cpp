/*
 * Maps each furniture category to the title shown for it. The titles are separate from the JSON
 * names: `couches` is coded as "couches" but titled "Sofas, Couches, and Armchairs".
 */
#include "records/FurnitureCategory.h"

std::string_view title(FurnitureCategory category)
{
    // Without a default case, compilers can warn when a new category has no title.
    switch (category) {
    case FurnitureCategory::landscaping:
        return "Landscaping";
    case FurnitureCategory::chairs:
        return "Chairs";
    case FurnitureCategory::tablesDesks:
        return "Tables and Desks";
    case FurnitureCategory::beds:
        return "Beds";
    case FurnitureCategory::couches:
        return "Sofas, Couches, and Armchairs";
    case FurnitureCategory::wardrobes:
        return "Wardrobes, Armoires, and Dressers";
    case FurnitureCategory::lighting:
        return "Light Fixtures";
    case FurnitureCategory::indoorPlants:
        return "Indoor Plants";
    case FurnitureCategory::textiles:
        return "Rugs, Curtains, and Textiles";
    case FurnitureCategory::patio:
        return "Patio";
    case FurnitureCategory::media:
        return "TV's and Media";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast; its title is
    // empty.
    return {};
}
