#pragma once

// Kept as one of the kit's grid containers; nothing in the program uses it yet.

#include <QScrollArea>

#include <vector>

// A vertically scrolling grid of side-by-side columns, each its own stack, so items of different
// heights do not line up across columns. Item i goes to column i mod columns, keeping list order.
class StaggeredGrid : public QScrollArea {
    Q_OBJECT
public:
    // The grid takes the items. A column count below 1 makes one column.
    StaggeredGrid(std::vector<QWidget *> list, int columns, bool showsIndicators, double spacing,
                  QWidget *parent = nullptr);

    // The list dealt to columns in turn: element i lands in column i mod columns.
    template <class T>
    static std::vector<std::vector<T>> distribute(const std::vector<T> &list, int columns)
    {
        std::vector<std::vector<T>> result(std::size_t(std::max(1, columns)));
        std::size_t cursor = 0;
        for (const T &element : list) {
            result[cursor].push_back(element);
            cursor = cursor + 1 == result.size() ? 0 : cursor + 1;
        }
        return result;
    }

    int columnCount() const { return int(columns_.size()); }
    // The items of a column, top to bottom.
    const std::vector<QWidget *> &column(int index) const { return columns_.at(std::size_t(index)); }

private:
    std::vector<std::vector<QWidget *>> columns_;
};
