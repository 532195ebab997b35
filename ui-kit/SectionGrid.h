#pragma once

#include "platform/runtime/CoalescedCall.h"
#include "ui-kit/AnimatedValue.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/WaterfallLayout.h"

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QAbstractScrollArea;

// The kit's lazy grid of sections: adaptive columns between two widths, leading-aligned; rows as
// tall as their tallest cell; each section with an optional header across the grid. Cells are made
// by their section's factory only when their row comes within the style's reach (a screen by
// default) of the enclosing scroll view's viewport, and deleted when they are two screens away; the heights of cells not yet made
// come from the section's height function. Cells in view are made at once, those ahead of it one per
// turn of the event loop, nearest first, so that a scroll makes no whole row of them in one frame.
// Without an enclosing scroll view every cell is made; no cell is made while the grid is hidden.
class SectionGrid : public QWidget {
    Q_OBJECT
public:
    struct Style {
        waterfall::ColumnBounds columns;
        double spacing = defaultSpacing;
        QMarginsF padding;
        Animation scrollAnimation = Animation::standard();
        // How far beyond the viewport, in viewport heights, cells are made ahead of scrolling; 0
        // makes only the cells in view.
        double makeAhead = 1;
    };
    using CellFactory = std::function<QWidget *(int index)>;
    using CellHeight = std::function<double(int index, double columnWidth)>;
    struct Section {
        QWidget *header = nullptr; // taken by the grid; none for a section without header
        int count = 0;
        CellHeight height;
        CellFactory make;
    };

    explicit SectionGrid(Style style, QWidget *parent = nullptr);

    // Replaces every section, deleting the cells and headers of the old ones.
    void setSections(std::vector<Section> sections);
    int sectionCount() const { return int(sections_.size()); }

    // The cell at index of section; null while it is not made.
    QWidget *cell(int section, int index) const;
    std::size_t cellWidgetCount() const { return live_.size(); }
    // The placement in force, in the grid's coordinates less its padding.
    const waterfall::GridPlacement &placement() const { return placement_; }

    // Scrolls the enclosing scroll view, animated, until the section's header (its first row when it
    // has none) stands at the viewport's top, or as near as the scroll range allows. Asked while the
    // grid is hidden, or before the scroll view has taken in the grid's present layout, it scrolls
    // once that is done.
    void scrollToSection(int section);

    // The grid's height at a width, padding included; the grid keeps its minimum height at the height
    // for its own width, so the page that scrolls it grows with it.
    int heightFor(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Key = std::pair<int, int>; // section, index

    waterfall::GridPlacement place(double width) const;
    void relayout();
    void updateCells();
    // The cells in area (placement coordinates) that have a factory and are not made, in order.
    std::vector<Key> missingCells(const QRectF &area) const;
    // Makes the cell unless its factory gives nothing; whether it did.
    bool makeCell(Key key);
    // Makes the missing cell ahead of the view nearest to it, and asks for another turn while more are missing.
    void makeNextAhead();
    // The viewport grown by screens of its height above and below, in placement coordinates: what cells
    // must exist for, and beyond which they go.
    QRectF window(double screens) const;
    void watchScrollArea();
    // Whether the grid shows, laid out, in a scroll view whose range covers what it scrolls.
    bool isSettled() const;
    void scrollToPendingSection();

    Style style_;
    std::vector<Section> sections_;
    waterfall::GridPlacement placement_;
    std::map<Key, QWidget *> live_;
    QPointer<QAbstractScrollArea> scrollArea_;
    // The watched viewport, held as a plain object: its events still arrive while it and the scroll
    // area around it are being destroyed, when neither may be cast to its own type.
    QPointer<QObject> viewport_;
    AnimatedValue scrollPosition_{0};
    std::optional<int> pendingSection_;
    CoalescedCall relayoutLater_{this, [this] { relayout(); }};
    CoalescedCall makeAheadLater_{this, [this] { makeNextAhead(); }};
};
