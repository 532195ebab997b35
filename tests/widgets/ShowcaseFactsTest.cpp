/*
 * Checks how a record's facts become labelled rows with icon gauges, from the texts and numbers
 * through the row geometry to the drawn pixels. Records are built with chosen fields absent and
 * are turned into facts or given to a view. A view's rows and facts are matched by index, so both
 * lists have to keep the same order. The pixel tests paint into a transparent image, where an
 * alpha of zero means that nothing was drawn.
 */
#include "records/ShowcaseMicro.h"
#include "widgets/IteratorView.h"
#include "widgets/ShowcaseFactsView.h"

#include "ui-kit/GlobalLayout.h"

#include <QImage>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

Showcase::Micro showcase(std::optional<std::int64_t> beds, std::optional<double> baths, std::optional<double> sqft,
                         std::optional<double> floors, std::optional<std::int64_t> garages)
{
    Showcase::Micro micro;
    micro.beds = beds;
    micro.baths = baths;
    micro.sqft = sqft;
    micro.floors = floors;
    micro.garages = garages;
    return micro;
}

// The labels of the rows whose rectangles pass where, top to bottom.
QStringList labels(const ShowcaseFactsView &view, const std::function<bool(const ShowcaseFactsView::Row &)> &where)
{
    // Indices are sorted instead of rows, because a row holds only rectangles here and its text is
    // found in facts() under the same index.
    const auto rows = view.rows();
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (where(rows[i]))
            order.push_back(i);
    // Stable, so rows with the same top keep the order of the facts, as the first rows of two
    // columns do.
    std::stable_sort(order.begin(), order.end(),
                     [&](auto a, auto b) { return rows[a].label.top() < rows[b].label.top(); });
    QStringList out;
    for (std::size_t i : order)
        out << view.facts()[i].label;
    return out;
}

} // namespace

TEST(ShowcaseFact, LabelsGaugesAndOrder)
{
    const auto facts = ShowcaseFact::of(showcase(1, 2, 2450, 2.5, 4));
    struct Expected {
        const char *label;
        const char *icon;
        double value;
        int maxValue;
    };
    // The gauge value need not match the label: 2450 sqft fills 2.45 of 5 icons, and 2.5 floors
    // read as 2 while the gauge keeps 2.5. Four garages stay 4 although there are three icons; the
    // limit is applied only when the gauge works out its fill.
    const Expected expected[] = {{"1 bed", "bed-white", 1, 5},
                                 {"2.0 baths", "toilet-white", 2, 5},
                                 {"2450 sqft", "ruler-white", 2.45, 5},
                                 {"2 floors", "stairs-white", 2.5, 3},
                                 {"4 garages", "garage-white", 4, 3}};
    ASSERT_EQ(facts.size(), std::size(expected));
    for (std::size_t i = 0; i < facts.size(); ++i) {
        EXPECT_EQ(facts[i].label, expected[i].label);
        EXPECT_EQ(facts[i].iconName, expected[i].icon);
        EXPECT_DOUBLE_EQ(facts[i].value, expected[i].value);
        EXPECT_EQ(facts[i].maxValue, expected[i].maxValue);
    }
    // Zero is present; absent facts are left out.
    const auto partial = ShowcaseFact::of(showcase(0, std::nullopt, 1234.6, std::nullopt, std::nullopt));
    ASSERT_EQ(partial.size(), 2u);
    EXPECT_EQ(partial[0].label, "0 beds");
    // 1234.6 reads 1235, so the area is rounded and not cut off.
    EXPECT_EQ(partial[1].label, "1235 sqft");
}

// A count that reads one takes the singular; other counts, and bathrooms with their decimal, the plural.
TEST(ShowcaseFact, CountsOfOneAreSingular)
{
    const auto one = ShowcaseFact::of(showcase(1, 1, 900, 1, 1));
    QStringList labels;
    for (const ShowcaseFact &fact : one)
        labels << fact.label;
    EXPECT_EQ(labels, QStringList({"1 bed", "1.0 baths", "900 sqft", "1 floor", "1 garage"}));
    // 1.4 floors print as 1, so the form follows the printed number and not the stored one.
    const auto more = ShowcaseFact::of(showcase(2, 2, 900, 1.4, 2));
    labels.clear();
    for (const ShowcaseFact &fact : more)
        labels << fact.label;
    EXPECT_EQ(labels, QStringList({"2 beds", "2.0 baths", "900 sqft", "1 floor", "2 garages"}));
}

TEST(ShowcaseFactsView, RowsOfBothArrangements)
{
    struct Case {
        Showcase::Micro record;
        QStringList vertical;
        QStringList firstColumn;
        QStringList secondColumn;
    };
    // The second record has no beds, baths or area, yet its two facts stay in the second column:
    // the kind of fact fixes the column, and a gap in the first is not filled from the second. The
    // third record gives a view without rows.
    const Case cases[] = {
        {showcase(3, 2.5, 1800, 2, 1),
         {"3 beds", "2.5 baths", "1800 sqft", "2 floors", "1 garage"},
         {"3 beds", "2.5 baths", "1800 sqft"},
         {"2 floors", "1 garage"}},
        {showcase(std::nullopt, std::nullopt, std::nullopt, 2, 1),
         {"2 floors", "1 garage"},
         {},
         {"2 floors", "1 garage"}},
        {showcase(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt), {}, {}, {}},
    };
    // QRect::right() is the last pixel inside the rectangle, so something that ends at the edge of
    // a 600-wide view has right() 599.
    constexpr int width = 600;
    for (const Case &c : cases) {
        ShowcaseFactsView vertical(c.record, ShowcaseFactsView::Arrangement::vertical);
        vertical.resize(width, vertical.sizeHint().height());
        // One column: labels at the leading edge, gauges at the trailing one.
        EXPECT_EQ(
            labels(vertical, [](const auto &row) { return row.label.left() == 0 && row.gauge.right() == width - 1; }),
            c.vertical);
        // Without facts the joined list is empty, and so is the accessible name.
        EXPECT_EQ(vertical.accessibleName(), c.vertical.join(", "));
        ShowcaseFactsView horizontal(c.record, ShowcaseFactsView::Arrangement::horizontal);
        horizontal.resize(width, horizontal.sizeHint().height());
        // Two columns at either edge, each row's gauge before its label.
        EXPECT_EQ(labels(horizontal, [](const auto &row) { return row.gauge.left() == 0; }), c.firstColumn);
        EXPECT_EQ(labels(horizontal, [](const auto &row) { return row.label.right() == width - 1; }), c.secondColumn);
        // right() + 1 is the first pixel after the gauge, which makes the gap exactly
        // defaultSpacing wide.
        for (const ShowcaseFactsView::Row &row : horizontal.rows())
            EXPECT_EQ(row.label.left(), row.gauge.right() + 1 + defaultSpacing);
    }
}

// Rows are as tall as their label or gauge and stack from the top; gauges are centred in them; the view asks
// for the room its rows take.
TEST(ShowcaseFactsView, RowGeometry)
{
    for (const auto arrangement :
         {ShowcaseFactsView::Arrangement::vertical, ShowcaseFactsView::Arrangement::horizontal}) {
        ShowcaseFactsView view(showcase(3, 2.5, 1800, 2, 1), arrangement);
        const int gauge = arrangement == ShowcaseFactsView::Arrangement::vertical
                              ? ShowcaseFactsView::verticalGaugeHeight
                              : ShowcaseFactsView::horizontalGaugeHeight;
        const int line = view.fontMetrics().height();
        // The view gets exactly the size it asks for, so a row that falls outside it below means
        // the hint is too small.
        view.resize(view.sizeHint());
        const auto rows = view.rows();
        ASSERT_EQ(rows.size(), 5u);
        int bottom = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ShowcaseFactsView::Row &row = rows[i];
            EXPECT_EQ(row.label.height(), std::max(gauge, line));
            // Icons are as wide as they are high, so the gauge's width is the number of icons
            // times its height: five for beds, three for floors.
            EXPECT_EQ(row.gauge.size(), QSize(view.facts()[i].maxValue * gauge, gauge));
            EXPECT_EQ(row.gauge.center().y(), row.label.center().y());
            EXPECT_TRUE(view.rect().contains(row.gauge.united(row.label))) << i;
            bottom = std::max(bottom, row.label.bottom());
        }
        // Each column starts at the top.
        EXPECT_EQ(rows[0].label.top(), 0);
        // Beds, baths and area fill the first column, so index 3, the floors, opens the second.
        if (arrangement == ShowcaseFactsView::Arrangement::horizontal) {
            EXPECT_EQ(rows[3].label.top(), 0);
        }
        // bottom is the last pixel line of the lowest row, and counting from 0 makes the height
        // one more.
        EXPECT_EQ(bottom + 1, view.sizeHint().height());
        EXPECT_EQ(view.minimumSizeHint(), view.sizeHint());
    }
}

// What the view draws: each label in the scheme's low-hierarchy colour inside its row, each gauge accented up to
// its fill, nothing between the columns.
TEST(ShowcaseFactsView, DrawsLabelsAndGauges)
{
    // Five beds of five fill the whole gauge, and with no other fact the space to the right of the
    // label has to stay empty.
    ShowcaseFactsView view(showcase(5, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
                           ShowcaseFactsView::Arrangement::horizontal);
    // The gauge takes its accent from the Highlight role; pure red is easy to tell from grey and
    // from the text.
    QPalette palette = view.palette();
    palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
    view.setPalette(palette);
    view.resize(400, view.sizeHint().height());
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the page unpainted. With a background the
    // alpha checks below would count every pixel.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const ShowcaseFactsView::Row row = view.rows().front();
    // right() and bottom() still belong to the rectangle, hence the <= in both loops.
    const auto count = [&](const QRect &area, auto test) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const QColor text = view.palette().color(QPalette::WindowText);
    // A full gauge: accent in every icon, no grey.
    for (int icon = 0; icon < 5; ++icon) {
        const QRect cell(row.gauge.left() + icon * row.gauge.height(), row.gauge.top(), row.gauge.height(),
                         row.gauge.height());
        EXPECT_GT(count(cell, [](QColor c) { return c.alpha() == 255 && c.red() > 200 && c.green() < 40; }), 0) << icon;
    }
    // Glyph edges are blended, so only nearly opaque pixels count; more than ten of them rule out
    // a stray match without depending on the font.
    EXPECT_GT(count(row.label, [&](QColor c) { return c.alpha() > 200 && c.rgb() == text.rgb(); }), 10);
    // From the first pixel after the label to the view's edge: with right() at 149 in a width of
    // 400, that is 250 pixels from x = 150.
    EXPECT_EQ(count(QRect(row.label.right() + 1, 0, view.width() - row.label.right() - 1, view.height()),
                    [](QColor c) { return c.alpha() != 0; }),
              0);
}

TEST(IteratorView, FillWidths)
{
    struct Case {
        double value;
        int maxValue;
        double fill; // of icons 20 high, so 20 wide each
    };
    // The value is held between 0 and maxValue: 7 of 5 fills 100, 4 of 3 fills 60 and -1 fills
    // nothing, while 2.45 of 5 gives 2.45 * 20 = 49. With a maxValue of zero or less there are no
    // icons and the fill is 0.
    const Case cases[] = {{0, 5, 0},  {2.5, 5, 50}, {5, 5, 100}, {7, 5, 100}, {2.45, 5, 49},
                          {-1, 5, 0}, {4, 3, 60},   {1, 0, 0},   {1, -2, 0}};
    for (const Case &c : cases) {
        IteratorView view(c.value, c.maxValue, "bed-white");
        // A maxValue of -2 counts as no icons, so the width asked for is 0 and not -40.
        view.resize(std::max(c.maxValue, 0) * 20, 20);
        EXPECT_NEAR(view.fillWidth(), c.fill, 1e-9) << c.value << "/" << c.maxValue;
    }
}

TEST(IteratorView, AccentOnlyInsideTheIconsUpToTheFill)
{
    // With icons 20 wide, 2.5 of them end the fill at x = 50, so x = 46 is still accent and x = 54
    // already grey.
    IteratorView view(2.5, 5, "Waypoint");
    QPalette palette = view.palette();
    palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
    view.setPalette(palette);
    view.resize(100, 20);
    QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto isAccent = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.alpha() == 255 && c.red() > 200 && c.green() < 40;
    };
    // Grey means three channels within 8 levels of each other; the red accent fails that, and a
    // dark pixel fails the lower limit of 120.
    const auto isGrey = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.alpha() == 255 && c.red() > 120 && std::abs(c.red() - c.green()) < 8
               && std::abs(c.red() - c.blue()) < 8;
    };
    // On row 7 the pin's ring lies at x = 6 and x = 14 of each 20-wide icon: accent in icons 1 and 2, grey in 4
    // and 5; the third is accent on its left half and grey on its right.
    for (int x : {6, 14, 26, 34, 46})
        EXPECT_TRUE(isAccent(x, 7)) << x;
    for (int x : {54, 66, 74, 86, 94})
        EXPECT_TRUE(isGrey(x, 7)) << x;
    // Outside the icons nothing is drawn, filled or not.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    // This point and the one before lie left of x = 50, where a fill painted as a plain bar would
    // show.
    EXPECT_EQ(qAlpha(image.pixel(41, 1)), 0);
}
