/*
 * Builds a scroll area around one row of vertical stacks. The items are dealt into columns_ first
 * and the layouts are filled from it, so column() matches what is shown.
 */
#include "ui-kit/StaggeredGrid.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

StaggeredGrid::StaggeredGrid(std::vector<QWidget *> list, int columns, bool showsIndicators, double spacing,
                             QWidget *parent)
    : QScrollArea(parent), columns_(distribute(list, columns))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(showsIndicators ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    const int padding = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    rowLayout->setContentsMargins(0, padding, 0, padding);
    for (const auto &items : columns_) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(int(spacing));
        for (QWidget *item : items)
            stack->addWidget(item, 0, Qt::AlignHCenter);
        // The stretch takes the spare height of a shorter column, keeping its items at the top.
        stack->addStretch();
        rowLayout->addLayout(stack, 1);
    }
    setWidget(row);
    viewport()->setAutoFillBackground(false);
    // setWidget() turns the row's background filling on, so it must be turned off afterwards.
    row->setAutoFillBackground(false);
}

#include "moc_StaggeredGrid.cpp"
