/*
 * Feeds a list of showcases to a one-section grid that makes its cells through a callback. The
 * callback indexes showcases_ and hands each cell the same saves_ map, so both must stay in place
 * as long as the grid can call it.
 */
#include "features/discovery/ShowcaseGrid.h"

#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/SectionGrid.h"

#include <QPointer>
#include <QVBoxLayout>

ShowcaseGrid::ShowcaseGrid(std::vector<Showcase::Global> showcases, bool allowEdit, Network &network, QWidget *parent)
    : ShowcaseGrid(std::move(showcases), allowEdit, {minimumColumnWidth, maximumColumnWidth}, network, parent)
{
}

ShowcaseGrid::ShowcaseGrid(std::vector<Showcase::Global> showcases, bool allowEdit, waterfall::ColumnBounds columns,
                           Network &network, QWidget *parent)
    : QWidget(parent), showcases_(std::move(showcases)), allowEdit_(allowEdit)
{
    SectionGrid::Style style;
    style.columns = columns;
    const double side = rawValue(Fibonacci::xxLarge);
    style.padding = QMarginsF(side, defaultPadding, side, defaultPadding);
    grid_ = new SectionGrid(style, this);
    SectionGrid::Section section;
    section.count = int(showcases_.size());
    // The height is 438 whatever the index or column width: a 420 card plus 9 of space above and
    // below.
    section.height = [](int, double) { return ShowcaseCell::cellHeight; };
    section.make = [this, network = QPointer(&network)](int index) -> QWidget * {
        // A cell needs a live network, so none is made once it is gone.
        if (!network)
            return nullptr;
        return new ShowcaseCell(showcases_[std::size_t(index)], allowEdit_, *network, saves_);
    };
    grid_->setSections({section});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
}

#include "moc_ShowcaseGrid.cpp"
