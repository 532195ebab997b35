#include "tests/support/QtWait.h"

#include "ui-kit/GlowBackdrop.h"
#include "ui-kit/SectionGrid.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using waterfall::ColumnBounds;

TEST(SectionGridPlacement, AdaptiveColumnsFitBetweenTheirBounds)
{
    const struct {
        double width;
        ColumnBounds bounds;
        int count;
        double columnWidth;
    } cases[] = {
        {300, {360, 720}, 1, 300}, // narrower than one minimum column: one column, all of it
        {719, {360, 720}, 1, 719}, // below two minimums and a gap: one column growing to 720
        {727, {360, 720}, 1, 720},
        {728, {360, 720}, 2, 360}, // two minimums and the gap
        {1154, {360, 720}, 3, (1154 - 16) / 3.0},
        {2000, {360, 720}, 5, (2000 - 32) / 5.0},
        {1000, {360, 400}, 2, 400}, // the share is capped, the columns stay leading-aligned
        {0, {360, 720}, 1, 0},
    };
    for (const auto &c : cases) {
        const waterfall::Columns columns = waterfall::adaptiveColumns(c.width, 8, c.bounds);
        EXPECT_EQ(columns.count, c.count) << c.width;
        EXPECT_DOUBLE_EQ(columns.width, c.columnWidth) << c.width;
    }
}

TEST(SectionGridPlacement, RowsAreAsTallAsTheirTallestCellUnderTheirHeader)
{
    const std::vector<waterfall::SectionSizes> sections{
        {std::nullopt, {100, 300, 200}}, // two rows at two columns: 300, then 200
        {40, {50}},
        {30, {}}, // a header with no cells
    };
    const auto placed = waterfall::placeSections(728, 8, {360, 720}, sections);
    ASSERT_EQ(placed.columns.count, 2);
    ASSERT_EQ(placed.sections.size(), 3u);
    const auto &first = placed.sections[0];
    EXPECT_FALSE(first.header);
    ASSERT_EQ(first.cells.size(), 3u);
    EXPECT_EQ(first.cells[0], QRectF(0, 0, 360, 300));
    EXPECT_EQ(first.cells[1], QRectF(368, 0, 360, 300));
    EXPECT_EQ(first.cells[2], QRectF(0, 308, 360, 200)); // leading-aligned, alone in its row
    const auto &second = placed.sections[1];
    ASSERT_TRUE(second.header);
    EXPECT_EQ(*second.header, QRectF(0, 516, 728, 40));
    EXPECT_EQ(second.cells[0], QRectF(0, 564, 360, 50));
    EXPECT_EQ(*placed.sections[2].header, QRectF(0, 622, 728, 30));
    EXPECT_DOUBLE_EQ(placed.height, 652);
}

namespace {

// A grid of count cells of cellHeight in a scroll view of viewport height, counting the cells made; its factory
// gives nothing for the cell at refused.
struct ScrolledGrid {
    ScrolledGrid(int count, double cellHeight, int viewportHeight, int refused = -1)
    {
        SectionGrid::Style style;
        style.columns = {150, 200};
        style.padding = QMarginsF(10, 10, 10, 10);
        style.scrollAnimation = Animation::linear(0.05);
        grid = new SectionGrid(style);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(grid);
        column->addStretch();
        scroll.setWidgetResizable(true);
        scroll.setWidget(page);
        scroll.setFrameShape(QFrame::NoFrame);
        scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll.resize(220, viewportHeight); // one column of 200
        SectionGrid::Section cells;
        cells.count = count;
        cells.height = [cellHeight](int, double) { return cellHeight; };
        cells.make = [this, refused](int index) -> QWidget * {
            if (index == refused) {
                ++refusals;
                return nullptr;
            }
            made.push_back(index);
            return new QLabel(QString::number(index));
        };
        SectionGrid::Section tail;
        tail.header = new QLabel(QStringLiteral("Tail"));
        tail.header->setFixedHeight(30);
        grid->setSections({cells, tail});
        scroll.show();
        waitFor([&] {
            return grid->width() > 0 && scroll.widget()->height() >= grid->minimumHeight()
                   && scroll.verticalScrollBar()->maximum() == scroll.widget()->height() - viewportHeight;
        });
    }

    QScrollArea scroll;
    SectionGrid *grid;
    std::vector<int> made;
    int refusals = 0;
};

} // namespace

TEST(SectionGrid, MakesOnlyTheCellsNearTheViewportAndDropsFarOnes)
{
    ScrolledGrid g(200, 92, 400); // a row every 100 points
    drainMainThread();
    // The viewport and one screen below it: rows 0 to 7.
    EXPECT_EQ(g.grid->cellWidgetCount(), 8u);
    EXPECT_EQ(g.made, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(g.grid->cell(0, 8));
    EXPECT_EQ(g.grid->placement().height, 200 * 92 + 199 * 8 + 8 + 30);
    EXPECT_EQ(g.grid->height(), int(g.grid->placement().height) + 20);

    g.scroll.verticalScrollBar()->setValue(g.scroll.verticalScrollBar()->maximum());
    EXPECT_FALSE(g.grid->cell(0, 0));
    EXPECT_TRUE(g.grid->cell(0, 199));
    EXPECT_LE(g.grid->cellWidgetCount(), 13u);
    // Cells made again come back at their place.
    g.scroll.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(g.grid->cell(0, 1));
    EXPECT_EQ(g.grid->cell(0, 1)->geometry(), QRect(10, 110, 200, 92));
    EXPECT_LE(g.grid->cellWidgetCount(), 13u);
}

TEST(SectionGrid, MakesTheCellsInViewAtOnceAndThoseAheadOnePerTurnNearestFirst)
{
    ScrolledGrid g(200, 92, 400); // a row every 100 points
    drainMainThread();
    ASSERT_EQ(g.made, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    g.made.clear();
    QScrollBar &bar = *g.scroll.verticalScrollBar();
    bar.setValue(500); // rows 4 to 8 in view, 9 to 12 ahead
    EXPECT_EQ(g.made, std::vector<int>{8});
    QCoreApplication::processEvents();
    EXPECT_EQ(g.made, (std::vector<int>{8, 9}));
    drainMainThread();
    EXPECT_EQ(g.made, (std::vector<int>{8, 9, 10, 11, 12}));
    // Far down, nothing kept: rows 49 to 53 in view, then those ahead above and below by distance.
    g.made.clear();
    bar.setValue(5000);
    EXPECT_EQ(g.made, (std::vector<int>{49, 50, 51, 52, 53}));
    drainMainThread();
    EXPECT_EQ(g.made, (std::vector<int>{49, 50, 51, 52, 53, 54, 48, 55, 47, 56, 46, 57, 45}));
}

TEST(SectionGrid, PassesOverACellItsFactoryGivesNothingFor)
{
    ScrolledGrid g(200, 92, 400, 4); // the nearest cell ahead
    drainMainThread();
    EXPECT_EQ(g.made, (std::vector<int>{0, 1, 2, 3, 5, 6, 7}));
    const int refusals = g.refusals;
    EXPECT_LE(refusals, 4);
    drainMainThread();
    EXPECT_EQ(g.refusals, refusals) << "not asked again on every turn";
}

TEST(SectionGrid, MakesItsCellsWhenShownAgainAtTheSameSize)
{
    ScrolledGrid g(3, 50, 400);
    ASSERT_EQ(g.grid->cellWidgetCount(), 3u);
    g.scroll.hide();
    SectionGrid::Section cells;
    cells.count = 2;
    cells.height = [](int, double) { return 50.0; };
    cells.make = [](int index) -> QWidget * { return new QLabel(QString::number(index)); };
    g.grid->setSections({cells});
    drainMainThread();
    EXPECT_EQ(g.grid->cellWidgetCount(), 0u) << "nothing is made while hidden";
    g.scroll.show();
    EXPECT_EQ(g.grid->cellWidgetCount(), 2u) << "no resize follows: showing makes them";
}

TEST(SectionGrid, ScrollsASectionHeaderToTheTopAnimated)
{
    ScrolledGrid g(20, 92, 400);
    QScrollBar &bar = *g.scroll.verticalScrollBar();
    g.grid->scrollToSection(1);
    EXPECT_EQ(bar.value(), 0); // it moves over time
    const int header = int(g.grid->placement().sections[1].header->top()) + 10;
    ASSERT_TRUE(waitFor([&] { return bar.value() == std::min(header, bar.maximum()); }));
}

TEST(SectionGrid, AScrollAskedWhileHiddenLandsInTheLayoutItShowsWith)
{
    ScrolledGrid g(20, 92, 400);
    g.scroll.hide();
    g.scroll.resize(430, 400); // two columns once shown: the tail's header moves up
    const double staleTop = g.grid->placement().sections[1].header->top();
    g.grid->scrollToSection(1);
    g.scroll.show();
    QScrollBar &bar = *g.scroll.verticalScrollBar();
    const auto header = [&] { return int(g.grid->placement().sections[1].header->top()) + 10; };
    ASSERT_TRUE(waitFor([&] { return bar.value() > 0 && bar.value() == std::min(header(), bar.maximum()); }));
    EXPECT_EQ(g.grid->placement().columns.count, 2);
    EXPECT_LT(header(), int(staleTop));
}

TEST(SectionGrid, RelaysOutWhenTheWidthChangesTheColumns)
{
    ScrolledGrid g(6, 50, 400);
    EXPECT_EQ(g.grid->placement().columns.count, 1);
    g.scroll.resize(430, 400); // 410 inside the padding: two columns of 150 to 200
    ASSERT_TRUE(waitFor([&] { return g.grid->placement().columns.count == 2; }));
    ASSERT_TRUE(g.grid->cell(0, 1));
    EXPECT_EQ(g.grid->cell(0, 1)->geometry(), QRect(218, 10, 200, 50));
}

TEST(SectionGrid, AGridLaidOutWhileHiddenMakesItsCellsWhenItShows)
{
    // Inside a window sized before it shows, as a page made inside a drawer: nothing moves or
    // resizes after the show.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea;
    layout->addWidget(scroll);
    SectionGrid::Style style;
    style.columns = {150, 200};
    auto *grid = new SectionGrid(style);
    scroll->setWidgetResizable(true);
    scroll->setWidget(grid);
    SectionGrid::Section cells;
    cells.count = 20;
    cells.height = [](int, double) { return 50.0; };
    cells.make = [](int index) -> QWidget * { return new QLabel(QString::number(index)); };
    grid->setSections({cells});
    window.resize(220, 300);
    layout->activate();
    EXPECT_EQ(grid->cellWidgetCount(), 0u);
    window.show();
    EXPECT_GT(grid->cellWidgetCount(), 0u);
    ASSERT_TRUE(grid->cell(0, 0));
    EXPECT_TRUE(grid->cell(0, 0)->isVisible());
}

// The glow is a copy of what the target draws, not of the background a grab would put behind it: around an
// opaque red card in a target with a green background, the glow is red, also in the target's margin.
TEST(GlowBackdrop, CopiesTheTargetWithoutItsBackground)
{
    QWidget window;
    window.resize(300, 300);
    auto *target = new QWidget(&window);
    QPalette green = target->palette();
    green.setColor(QPalette::Window, Qt::green);
    target->setPalette(green);
    target->setGeometry(60, 60, 140, 100);
    auto *card = new QLabel(target);
    card->setAutoFillBackground(true);
    QPalette red = card->palette();
    red.setColor(QPalette::Window, Qt::red);
    card->setPalette(red);
    card->setGeometry(10, 10, 120, 80);
    auto *glow = new GlowBackdrop(*target, ShaGlow::preset(ShaGlow::Size::large, ShaGlow::Dynamic{}, std::nullopt));
    window.show();
    ASSERT_TRUE(waitFor([&] { return glow->builds() == 1; }));
    QImage drawn(glow->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    glow->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    const QPoint origin = glow->geometry().topLeft();
    for (const QPoint at : {QPoint(130, 164), QPoint(130, 154)}) { // beyond the target, in its margin
        const QColor colour = drawn.pixelColor(at - origin);
        EXPECT_GT(colour.alpha(), 10) << at.y();
        EXPECT_GT(colour.red(), colour.green() + 40) << at.y();
    }
    // Beneath the opaque card nothing is drawn.
    EXPECT_EQ(qAlpha(drawn.pixel(QPoint(130, 110) - origin)), 0);
}

TEST(GlowBackdrop, BuildsItsLayerOncePerContentChange)
{
    QWidget window;
    window.resize(300, 300);
    auto *target = new QLabel(QStringLiteral("Card"), &window);
    target->setAutoFillBackground(true);
    target->setGeometry(50, 50, 120, 80);
    auto *glow = new GlowBackdrop(*target, ShaGlow::preset(ShaGlow::Size::large, ShaGlow::Dynamic{}, std::nullopt));
    window.show();
    ASSERT_TRUE(waitFor([&] { return glow->builds() == 1; }));
    EXPECT_GT(glow->geometry().width(), target->width());
    EXPECT_TRUE(glow->geometry().contains(target->geometry()));
    // Beyond the target the glow shows, at its opacity: seen, yet lighter than the target itself.
    QImage drawn(glow->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    glow->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    const QPoint below = target->geometry().center() + QPoint(0, target->height() / 2 + 3) - glow->geometry().topLeft();
    EXPECT_GT(qAlpha(drawn.pixel(below)), 10);
    EXPECT_LT(qAlpha(drawn.pixel(below)), 240);
    // Beneath the target's opaque pixels, which cover it, nothing is drawn.
    EXPECT_EQ(qAlpha(drawn.pixel(target->geometry().center() - glow->geometry().topLeft())), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(target->geometry().bottomRight() - glow->geometry().topLeft())), 0);
    for (int i = 0; i < 5; ++i)
        window.repaint();
    drainMainThread();
    EXPECT_EQ(glow->builds(), 1);
    target->setText(QStringLiteral("New"));
    glow->invalidate();
    glow->invalidate();
    ASSERT_TRUE(waitFor([&] { return glow->builds() == 2; }));
    drainMainThread();
    EXPECT_EQ(glow->builds(), 2);
    target->move(80, 80); // moving needs no new layer
    EXPECT_EQ(glow->geometry().center(), target->geometry().center());
    // The glow goes with its target at once, also outside any event handler, where no deferred deletion runs.
    delete target;
    EXPECT_TRUE(window.findChildren<GlowBackdrop *>().isEmpty());
}
