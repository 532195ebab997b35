#pragma once

// Kept as one of the kit's grid containers; nothing in the program uses it yet.

#include <QWidget>

#include <functional>

// Rows of cells, each cell made by the caller from its zero-based row and column: rows top to
// bottom, cells leading to trailing, each row centred, the style's default spacing. It neither
// scrolls nor sizes its cells. A count of 0 or less gives an empty grid.
class GridStack : public QWidget {
    Q_OBJECT
public:
    using Content = std::function<QWidget *(int row, int column)>;

    GridStack(int rows, int columns, const Content &content, QWidget *parent = nullptr);

    // The cell at row and column; nullptr outside the grid.
    QWidget *cell(int row, int column) const;

private:
    int rows_;
    int columns_;
    std::vector<QWidget *> cells_;
};
