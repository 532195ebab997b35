#pragma once

// Kept as one of the kit's grid containers; nothing in the program uses it yet.

#include "platform/runtime/CoalescedCall.h"
#include "ui-kit/AnimatedValue.h"
#include "ui-kit/GridStyle.h"
#include "ui-kit/WaterfallLayout.h"

#include <QWidget>

#include <vector>

// The kit's masonry grid: items of one column width (one row height in the horizontal layout),
// each placed at the end of the currently shortest column, in order. Items are measured, then
// placed by a computation on the thread pool; an item stays hidden until it has a place. The first
// placement shows the items in place, later ones animate with the style's animation. The grid
// holds no scroll view; its size hint is the extent of its columns.
class WaterfallGrid : public QWidget {
    Q_OBJECT
public:
    explicit WaterfallGrid(QWidget *parent = nullptr);

    void setGridStyle(const GridStyle &style);
    void setScrollOptions(const ScrollOptions &options);

    // Adds an item at the end (the grid takes it); an id already present is replaced.
    void addItem(const QString &id, QWidget *item);
    void removeItem(const QString &id);
    void clear();

    // The placement in force (empty before the first computation arrives).
    const waterfall::Offsets &offsets() const { return offsets_; }
    bool isLoaded() const { return loaded_; }
    // The cross length every item gets for the grid's current size.
    double itemCrossLength() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // A new placement was applied.
    void laidOut();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item {
        QString id;
        QWidget *widget;
    };

    // Measures every item and starts a placement for the sizes.
    void relayout();
    void measureAndPlace();
    void apply(int generation, waterfall::Offsets offsets);
    void place();
    QSizeF measure(QWidget &item, double cross) const;

    GridStyle style_;
    ScrollOptions scrollOptions_;
    std::vector<Item> items_;
    waterfall::Offsets offsets_;
    waterfall::Offsets from_; // where the items stood when the placement in force arrived
    std::vector<waterfall::Element> measured_;
    QHash<QString, QSizeF> sizes_;
    QSizeF extent_{0, 0};
    bool loaded_ = false;
    int generation_ = 0;
    AnimatedValue progress_{1};
    CoalescedCall measureLater_{this, [this] { measureAndPlace(); }};
};
