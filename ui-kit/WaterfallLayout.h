#pragma once

#include <QHash>
#include <QRectF>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The placement of a waterfall grid: every item goes to the end of the currently shortest column
// (the first of equally short ones), in order. Runs on any thread.
namespace waterfall {

struct Element {
    QString id;
    QSizeF size; // the item's framed size
};

// Each item's offset from the grid's origin: (cross, main) in the vertical layout, (main, cross)
// otherwise; a later element with the same id replaces an earlier one.
using Offsets = QHash<QString, QPointF>;

Offsets calculateAlignmentGuides(int columns, double spacing, bool vertical, const std::vector<Element> &elements);

// The fixed cross length of every item: what the length less padding and gaps leaves each of
// columns (not clamped).
double crossLength(double length, double padding, int columns, double spacing);

} // namespace waterfall

// The placement of a section grid: adaptive columns, rows as tall as their tallest cell, each
// section's optional header across the full width above its rows. Pure; runs on any thread.
namespace waterfall {

// Column width bounds of an adaptive grid.
struct ColumnBounds {
    double minimum = 0;
    double maximum = 0;
};

struct Columns {
    int count = 1;
    double width = 0;
};

// As many columns as fit in width with spacing between them, at least one: count =
// max(1, floor((width + spacing) / (minimum + spacing))), each min(maximum, the width shared out).
Columns adaptiveColumns(double width, double spacing, ColumnBounds bounds);

struct SectionSizes {
    std::optional<double> headerHeight; // none: the section has no header
    std::vector<double> cellHeights;
};

struct SectionPlacement {
    std::optional<QRectF> header;
    std::vector<QRectF> cells;
    std::vector<std::pair<double, double>> rows; // top and bottom of each row
};

struct GridPlacement {
    Columns columns;
    std::vector<SectionPlacement> sections;
    double height = 0;
};

// Cells fill rows leading to trailing, rows top to bottom, spacing between rows and between the
// blocks of a section (header, rows); sections follow one another with spacing between them.
// Coordinates start at the content's top-left corner (no padding).
GridPlacement placeSections(double width, double spacing, ColumnBounds bounds,
                            const std::vector<SectionSizes> &sections);

} // namespace waterfall
