/*
 * Checks placement arithmetic on literal sizes, and shown widgets by the geometry their children
 * end up with. Waterfall layout finishes in the event loop, so its widget tests use waitFor, on
 * laidOut or on the resulting sizes, before comparing positions. The staggered and stacked grids
 * are compared after a short qWait instead.
 */
#include "tests/support/QtWait.h"

#include "ui-kit/GridStack.h"
#include "ui-kit/StaggeredGrid.h"
#include "ui-kit/WaterfallGrid.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using waterfall::Element;

namespace {

// A block of a fixed height that fills whatever width it is given.
QWidget *block(int height)
{
    auto *w = new QLabel(QString::number(height));
    // Only the width is left for a layout to decide, so expected positions can be worked out from
    // these heights.
    w->setFixedHeight(height);
    return w;
}

} // namespace

TEST(WaterfallLayout, EachItemGoesToTheShortestColumn)
{
    // Two columns, spacing 8, width 400: c = 196.
    EXPECT_EQ(waterfall::crossLength(400, 0, 2, 8), 196);
    // The second argument is the padding of both sides together: (400 - 20 - 2 x 10) / 3 = 120.
    EXPECT_EQ(waterfall::crossLength(400, 20, 3, 10), 120);
    // A column's running length includes the spacing after its last item. After a the columns
    // stand at 108 and 0, b makes the second 58, c makes it 136, and d returns to the first at
    // 108.
    const auto offsets = waterfall::calculateAlignmentGuides(
        2, 8, true, {{"a", {196, 100}}, {"b", {196, 50}}, {"c", {196, 70}}, {"d", {196, 10}}});
    EXPECT_EQ(offsets.value("a"), QPointF(0, 0));
    EXPECT_EQ(offsets.value("b"), QPointF(204, 0));
    EXPECT_EQ(offsets.value("c"), QPointF(204, 58)); // 58 < 108
    EXPECT_EQ(offsets.value("d"), QPointF(0, 108));  // 108 < 136
}

TEST(WaterfallLayout, TiesDirectionsAndRepeatedIds)
{
    struct Case {
        const char *name;
        int columns;
        bool vertical;
        std::vector<Element> elements;
        QString id;
        QPointF expected;
    };
    // In the horizontal case a leaves row 0 at 88 and b leaves row 1 at 68, so c lands at x 68 in
    // row 1, whose y is 100 + 8. For the duplicate, the second a is placed at 10 + 8 = 18 and
    // overwrites the first entry.
    const Case cases[] = {
        {"tie goes to the first column", 2, true, {{"a", {100, 50}}, {"b", {100, 50}}, {"c", {100, 20}}}, "c", {0, 58}},
        {"horizontal rows of the cross height",
         2,
         false,
         {{"a", {80, 100}}, {"b", {60, 100}}, {"c", {30, 100}}},
         "c",
         {68, 108}},
        {"second row in horizontal layout", 2, false, {{"a", {80, 100}}, {"b", {60, 100}}}, "b", {0, 108}},
        {"a later duplicate replaces the earlier", 1, true, {{"a", {10, 10}}, {"a", {10, 10}}}, "a", {0, 18}},
        {"zero columns place nothing", 0, true, {{"a", {10, 10}}}, "a", {-1, -1}},
    };
    for (const Case &c : cases) {
        const auto offsets = waterfall::calculateAlignmentGuides(c.columns, 8, c.vertical, c.elements);
        // The default (-1, -1) tells an id that was never placed from one placed at (0, 0).
        EXPECT_EQ(offsets.value(c.id, QPointF(-1, -1)), c.expected) << c.name;
    }
    EXPECT_TRUE(waterfall::calculateAlignmentGuides(3, 8, true, {}).isEmpty());
}

TEST(GridStyle, CountsAreAtLeastOne)
{
    EXPECT_EQ(GridStyle::make(0, 8, {}, std::nullopt).columnsInLandscape.value, 1);
    EXPECT_EQ(GridStyle::make(-3, 8, {}, std::nullopt).columnsInPortrait.value, 1);
    const GridStyle both = GridStyle::make(2, 4, 8, {}, std::nullopt);
    EXPECT_EQ(both.columnsInPortrait.value, 2);
    EXPECT_EQ(both.columnsInLandscape.value, 4);
    // Scrolling along both axes does not count as vertical.
    EXPECT_FALSE((ScrollOptions{Qt::Horizontal | Qt::Vertical, true}.isVertical()));
}

TEST(WaterfallGrid, ItemsAppearInPlaceFirstAndAnimateLater)
{
    WaterfallGrid grid;
    grid.setGridStyle(GridStyle::make(2, 8, QMarginsF(), Animation::linear(0.2)));
    grid.resize(400, 600);
    grid.show();
    // The spy is never cleared, so the counts awaited below add up: 1 for the first items, 2 after
    // d, 3 after the removal.
    QSignalSpy laidOut(&grid, &WaterfallGrid::laidOut);
    QWidget *a = block(100), *b = block(50), *c = block(70);
    grid.addItem("a", a);
    grid.addItem("b", b);
    grid.addItem("c", c);
    EXPECT_FALSE(c->isVisible()); // hidden until placed
    ASSERT_TRUE(waitFor([&] { return laidOut.count() >= 1; }));
    EXPECT_FALSE(grid.isLoaded());
    EXPECT_EQ(c->geometry(), QRect(204, 58, 196, 70));
    EXPECT_TRUE(c->isVisible());
    // The height is the longest column without trailing spacing: 58 + 70 = 128, against 100 for
    // the first.
    EXPECT_EQ(grid.sizeHint(), QSize(400, 128));

    // A new item re-lays out with the animation: everything lands, then the grid counts as loaded.
    QWidget *d = block(10);
    grid.addItem("d", d);
    ASSERT_TRUE(waitFor([&] { return laidOut.count() >= 2; }));
    EXPECT_TRUE(grid.isLoaded());
    // laidOut can come before the 0.2 s animation ends, so the final geometry is waited for
    // separately.
    EXPECT_TRUE(waitFor([&] { return d->geometry() == QRect(0, 108, 196, 10); }));

    // Removing the first item moves the others up, sliding from where they stood.
    grid.removeItem("a");
    ASSERT_TRUE(waitFor([&] { return laidOut.count() >= 3; }));
    // With a gone, b is the first item and takes the first column at the top.
    EXPECT_TRUE(waitFor([&] { return b->geometry() == QRect(0, 0, 196, 50); }));
    EXPECT_FALSE(grid.offsets().contains("a"));
}

TEST(WaterfallGrid, PaddingAndResizeUseTheLatestSizes)
{
    WaterfallGrid grid;
    grid.setGridStyle(GridStyle::make(3, 10, QMarginsF(10, 5, 10, 5), std::nullopt));
    grid.resize(400, 600);
    grid.show();
    QSignalSpy laidOut(&grid, &WaterfallGrid::laidOut);
    for (int i = 0; i < 6; ++i)
        grid.addItem(QString::number(i), block(20 + i));
    // Several resizes while placements may still be running: the last size wins.
    for (int width : {300, 500, 340})
        grid.resize(width, 600);
    // The cross length alone could be new while the labels still have an old width, so a label's
    // width is checked too.
    ASSERT_TRUE(waitFor([&] {
        return grid.itemCrossLength() == 100 && !grid.offsets().isEmpty()
               && grid.findChildren<QLabel *>().first()->width() == 100;
    }));
    // Gives a placement left over from an earlier width time to land, where it would fail the
    // checks below.
    QTest::qWait(50);
    // c = (340 - 20 - 2 x 10) / 3 = 100; item 3 goes below item 0, padded by (10, 5).
    const auto labels = grid.findChildren<QLabel *>();
    // The column lengths after one row are 30, 31 and 32, so item 3 takes the first. Its y is
    // padding 5 + height 20 + spacing 10.
    EXPECT_EQ(labels[3]->geometry(), QRect(10, 5 + 30, 100, 23));
    // Offsets leave the padding out: 2 x (100 + 10) = 220, while the widget itself would stand at
    // x 230.
    EXPECT_EQ(grid.offsets().value("2"), QPointF(220, 0));
}

TEST(WaterfallGrid, AnEmptyGridStaysUnloaded)
{
    WaterfallGrid grid;
    grid.resize(200, 200);
    grid.show();
    QSignalSpy laidOut(&grid, &WaterfallGrid::laidOut);
    // A pass over no items still emits laidOut, but does not make the grid loaded.
    ASSERT_TRUE(waitFor([&] { return laidOut.count() >= 1; }));
    EXPECT_TRUE(grid.offsets().isEmpty());
    EXPECT_FALSE(grid.isLoaded());
    EXPECT_EQ(grid.sizeHint(), QSize(0, 0));
}

TEST(StaggeredGrid, DealsItemsToColumnsInTurn)
{
    struct Case {
        int items, columns;
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {5, 2, {{0, 2, 4}, {1, 3}}}, {3, 1, {{0, 1, 2}}}, {0, 3, {{}, {}, {}}},
        {2, 4, {{0}, {1}, {}, {}}},  {2, 0, {{0, 1}}}, // below one column: one column
    };
    for (const Case &c : cases) {
        std::vector<int> list(std::size_t(c.items));
        // Each value equals its index, so the expected lists read as item positions: item i goes
        // to column i modulo the column count.
        std::iota(list.begin(), list.end(), 0);
        EXPECT_EQ(StaggeredGrid::distribute(list, c.columns), c.expected) << c.items << " in " << c.columns;
    }

    std::vector<QWidget *> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(block(40 + 10 * i));
    StaggeredGrid grid(items, 2, false, 12);
    grid.resize(300, 400);
    grid.show();
    QTest::qWait(10);
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.column(0), (std::vector<QWidget *>{items[0], items[2], items[4]}));
    // QRect::bottom() is y + height - 1, hence the extra 1: a 40 high item at y 0 has bottom 39,
    // the next starts at 52, and 52 - 39 - 1 = 12.
    EXPECT_EQ(items[2]->y() - items[0]->geometry().bottom() - 1, 12);
    EXPECT_EQ(items[1]->y(), items[0]->y()); // both columns start at the top
    EXPECT_GT(items[1]->x(), items[0]->x());
}

TEST(GridStack, BuildsCellsRowByRow)
{
    std::vector<std::pair<int, int>> built;
    const auto content = [&](int row, int column) {
        built.emplace_back(row, column);
        auto *cell = new QLabel(QString("%1,%2").arg(row).arg(column));
        cell->setFixedSize(40, 20);
        return cell;
    };
    GridStack grid(2, 3, content);
    grid.show();
    QTest::qWait(10);
    // Comparing the whole call log checks the order and also that no cell was built twice.
    EXPECT_EQ(built, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(grid.cell(0, 2)->y(), grid.cell(0, 0)->y());
    EXPECT_GT(grid.cell(0, 1)->x(), grid.cell(0, 0)->x());
    EXPECT_GT(grid.cell(1, 0)->y(), grid.cell(0, 0)->y());
    EXPECT_EQ(grid.cell(2, 0), nullptr);

    // The callback appends to the same vector, so the first grid's calls must go before checking
    // that zero rows or negative columns build nothing.
    built.clear();
    GridStack empty(0, 3, content);
    GridStack none(2, -1, content);
    EXPECT_TRUE(built.empty());
}
