#pragma once

#include "features/discovery/ShowcaseCell.h"

#include "records/Showcase.h"

#include "ui-kit/WaterfallLayout.h"

#include <QWidget>

#include <vector>

class Network;
class SectionGrid;

// Showcases as a lazy grid of showcase cards, columns 360 to 720 points wide unless others are given, in
// the given order; a click opens the showcase, and each card keeps its context menu ("Edit" and "Delete"
// only with allowEdit). The list and the flag are taken once, when the grid is made.
class ShowcaseGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr double minimumColumnWidth = 360;
    static constexpr double maximumColumnWidth = 720;

    ShowcaseGrid(std::vector<Showcase::Global> showcases, bool allowEdit, Network &network, QWidget *parent = nullptr);
    ShowcaseGrid(std::vector<Showcase::Global> showcases, bool allowEdit, waterfall::ColumnBounds columns,
                 Network &network, QWidget *parent = nullptr);

    SectionGrid &grid() const { return *grid_; }
    const std::vector<Showcase::Global> &showcases() const { return showcases_; }
    bool allowEdit() const { return allowEdit_; }

private:
    std::vector<Showcase::Global> showcases_;
    bool allowEdit_;
    CardSaves saves_;
    SectionGrid *grid_;
};
