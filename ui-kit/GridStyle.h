#pragma once

// Kept as one of the kit's grid containers; nothing in the program uses it yet.

#include "ui-kit/Animation.h"

#include <QMarginsF>

#include <algorithm>
#include <optional>

// A count of at least 1: 0 and negative counts become 1.
struct PositiveNumber {
    explicit PositiveNumber(int n) : value(std::max(1, n)) {}
    int value;
};

// The look of a waterfall grid: column counts, the gap between columns and between the items of a
// column, the padding put around every item, and the animation of re-layouts once it has loaded.
struct GridStyle {
    PositiveNumber columnsInPortrait{2}; // carried with the style; the grid lays out columnsInLandscape
    PositiveNumber columnsInLandscape{2};
    double spacing = 8;
    QMarginsF padding;
    std::optional<Animation> animation = Animation::standard();

    // Both counts from one, each raised to at least 1.
    static GridStyle make(int columns, double spacing, QMarginsF padding, std::optional<Animation> animation)
    {
        return make(columns, columns, spacing, padding, std::move(animation));
    }
    static GridStyle make(int columnsInPortrait, int columnsInLandscape, double spacing, QMarginsF padding,
                          std::optional<Animation> animation)
    {
        return {PositiveNumber(columnsInPortrait), PositiveNumber(columnsInLandscape), spacing, padding,
                std::move(animation)};
    }
};

// The direction of a grid's layout: exactly vertical lays out columns, any other set of axes rows.
struct ScrollOptions {
    Qt::Orientations direction = Qt::Vertical;
    bool showsIndicators = true;

    bool isVertical() const { return direction == Qt::Vertical; }
};
