#pragma once

#include "records/Business.h"

#include "foundation/coding/Timestamp.h"
#include "platform/map/Coordinate.h"

#include <QWidget>

#include <optional>
#include <vector>

class Network;
class QLabel;
class QScrollArea;
class SectionGrid;
class ShowcaseGrid;

// The body of a business page in one vertical scroll area: the information column (header,
// description, map, team) on an adaptive grid at most contentMaxWidth wide, then "Project Showcases"
// and the showcase grid across the full width. The description shows four lines until clicked. The
// map appears only for coordinates that read as a latitude and a longitude. allowEdit (the
// dashboard) drops the top padding and lets the showcase cards offer Edit and Delete.
class BusinessView : public QWidget {
    Q_OBJECT
public:
    static constexpr double minimumColumnWidth = 320;
    static constexpr double maximumColumnWidth = 720;
    static constexpr double mapAspectRatio = 25.0 / 9.0;
    static constexpr int collapsedLines = 4;
    static constexpr int expandedLines = 100;

    BusinessView(Business::Global business, bool allowEdit, Network &network, QWidget *parent = nullptr);

    // Newest edit first; a showcase never edited counts as edited at `now`. Equal dates keep their order.
    static std::vector<Showcase::Global> sortedShowcases(std::vector<Showcase::Global> showcases, Timestamp now);

    const Business::Global &business() const { return business_; }
    bool allowEdit() const { return allowEdit_; }
    bool expandDescription() const { return expandDescription_; }
    void setExpandDescription(bool expand);
    // Where the map is focused; none when the page shows no map.
    const std::optional<geo::Coordinate> &mapFocus() const { return mapFocus_; }

    QScrollArea &scrollArea() const { return *scroll_; }
    SectionGrid &informationGrid() const { return *info_; }
    QLabel &showcasesHeader() const { return *showcasesHeader_; }
    // Null when the business's showcase list is absent.
    ShowcaseGrid *showcaseGrid() const { return showcases_; }

private:
    enum Cell { meta, description, map, team };
    void buildSections();
    QWidget *makeCell(Cell cell);
    double cellHeight(Cell cell, double width) const;

    Business::Global business_;
    bool allowEdit_;
    Network &network_;
    bool expandDescription_ = false;
    std::optional<geo::Coordinate> mapFocus_;
    std::vector<Cell> cells_;
    double metaHeight_ = 0;
    double teamHeight_ = 0;
    QLabel *descriptionMeasure_;
    QScrollArea *scroll_;
    SectionGrid *info_;
    QLabel *showcasesHeader_;
    ShowcaseGrid *showcases_ = nullptr;
};
