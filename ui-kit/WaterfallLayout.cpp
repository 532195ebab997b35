/*
 * Computes positions for two kinds of grid from plain sizes, without touching widgets. The masonry
 * stacks each element on the shortest column, while the section grid settles its columns with
 * adaptiveColumns() and then stacks headers and rows downwards in placeSections().
 */
#include "ui-kit/WaterfallLayout.h"

#include <algorithm>
#include <cmath>

namespace waterfall {

// With 2 columns, a spacing of 10 and elements 100 wide and 50, 30 and 40 high, the first goes to
// (0, 0), the second to (110, 0) and the third to (110, 40), as the second column ends at 40 and
// the first at 60.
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

namespace waterfall {

Columns adaptiveColumns(double width, double spacing, ColumnBounds bounds)
{
    const double available = std::max(0.0, width);
    // n columns need only n - 1 gaps, so one spacing is added to the width before dividing: 500
    // wide with spacing 10 and minimum 100 gives 510 / 110, so 4 columns. They share 470, 117.5
    // each unless the maximum is lower.
    const int count = std::max(1, int(std::floor((available + spacing) / (bounds.minimum + spacing))));
    const double shared = (available - (count - 1) * spacing) / count;
    return {count, std::max(0.0, std::min(bounds.maximum, shared))};
}

GridPlacement placeSections(double width, double spacing, ColumnBounds bounds,
                            const std::vector<SectionSizes> &sections)
{
    GridPlacement result;
    result.columns = adaptiveColumns(width, spacing, bounds);
    const int n = result.columns.count;
    const double column = result.columns.width;
    double y = 0;
    bool first = true;
    // The flag outlives a section, so spacing falls between blocks across sections too, but never
    // before the first or after the last.
    const auto nextBlock = [&] {
        if (!first)
            y += spacing;
        first = false;
    };
    result.sections.reserve(sections.size());
    for (const SectionSizes &section : sections) {
        SectionPlacement placed;
        if (section.headerHeight) {
            nextBlock();
            placed.header = QRectF(0, y, std::max(0.0, width), *section.headerHeight);
            y += *section.headerHeight;
        }
        placed.cells.reserve(section.cellHeights.size());
        for (std::size_t start = 0; start < section.cellHeights.size(); start += std::size_t(n)) {
            nextBlock();
            const std::size_t end = std::min(section.cellHeights.size(), start + std::size_t(n));
            // The last row may be short but holds at least one cell, so there is a maximum to
            // take.
            const double rowHeight = *std::max_element(section.cellHeights.begin() + qsizetype(start),
                                                       section.cellHeights.begin() + qsizetype(end));
            for (std::size_t i = start; i < end; ++i)
                placed.cells.emplace_back(double(i - start) * (column + spacing), y, column, rowHeight);
            placed.rows.emplace_back(y, y + rowHeight);
            y += rowHeight;
        }
        result.sections.push_back(std::move(placed));
    }
    result.height = y;
    return result;
}

} // namespace waterfall
