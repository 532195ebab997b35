/*
 * Builds the whole grid in the constructor, calling content once per cell, row by row; cell then
 * looks widgets up in that same order.
 */
#include "ui-kit/GridStack.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

GridStack::GridStack(int rows, int columns, const Content &content, QWidget *parent)
    : QWidget(parent), rows_(std::max(0, rows)), columns_(std::max(0, columns))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    for (int r = 0; r < rows_; ++r) {
        auto *row = new QHBoxLayout;
        for (int c = 0; c < columns_; ++c) {
            QWidget *cellWidget = content(r, c);
            cells_.push_back(cellWidget);
            row->addWidget(cellWidget, 0, Qt::AlignVCenter);
        }
        stack->addLayout(row);
        stack->setAlignment(row, Qt::AlignHCenter);
    }
}

QWidget *GridStack::cell(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return nullptr;
    // Rows lie one after another in cells_: with 4 columns, row 1, column 2 is index 1 * 4 + 2 =
    // 6.
    return cells_[std::size_t(row * columns_ + column)];
}

#include "moc_GridStack.cpp"
