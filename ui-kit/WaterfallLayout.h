#pragma once

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>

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
