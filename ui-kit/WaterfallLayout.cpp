#include "ui-kit/WaterfallLayout.h"

#include <algorithm>

namespace waterfall {

Offsets calculateAlignmentGuides(int columns, double spacing, bool vertical, const std::vector<Element> &elements)
{
    Offsets result;
    if (columns < 1)
        return result;
    result.reserve(qsizetype(elements.size()));
    std::vector<double> heights(std::size_t(columns), 0.0);
    for (const Element &element : elements) {
        // min_element keeps the first of equal values: ties go to the lowest column.
        const auto shortest = std::min_element(heights.begin(), heights.end());
        const double j = double(shortest - heights.begin());
        const double cross = vertical ? element.size.width() : element.size.height();
        const double main = vertical ? element.size.height() : element.size.width();
        const double crossOffset = j * cross + j * spacing;
        const double mainOffset = *shortest;
        result.insert(element.id, vertical ? QPointF(crossOffset, mainOffset) : QPointF(mainOffset, crossOffset));
        *shortest += main + spacing;
    }
    return result;
}

double crossLength(double length, double padding, int columns, double spacing)
{
    return (length - padding - (columns - 1) * spacing) / columns;
}

} // namespace waterfall
