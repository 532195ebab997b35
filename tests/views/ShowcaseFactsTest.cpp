/*
 * Checks how a showcase record becomes a list of facts, how those facts are laid out in rows, and
 * how a gauge of repeated icons is filled. Records built by one helper go through
 * ShowcaseFact::of, whose labels, icons and gauge ranges are read directly, and through
 * ShowcaseFactsView, whose label texts are read back from its layouts. The gauge tests build
 * IteratorView themselves and compare its fill width with numbers and its painted pixels with
 * colours.
 */
#include "records/ShowcaseMicro.h"
#include "views/IteratorView.h"
#include "views/ShowcaseFactsView.h"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace {

// Passing std::nullopt leaves a fact absent, which is not the same as zero: 0 beds is still
// listed, a missing count is not.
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

// The labels of the fact rows in a layout, top to bottom.
QStringList labels(const QLayout *layout)
{
    QStringList out;
    // A null layout gives an empty list. Items that hold no widget are skipped, but each widget
    // found must contain a QLabel, since the result of findChild is used unchecked.
    for (int i = 0; layout && i < layout->count(); ++i)
        if (QWidget *row = layout->itemAt(i)->widget())
            out << row->findChild<QLabel *>()->text();
    return out;
}

// The layouts of the columns of the horizontal arrangement.
std::pair<QLayout *, QLayout *> columns(const ShowcaseFactsView &view)
{
    // Items 0 and 2 must exist even when a column has no rows, because itemAt is dereferenced
    // unchecked; item 1 between them is passed over.
    QLayout *outer = view.layout();
    return {outer->itemAt(0)->layout(), outer->itemAt(2)->layout()};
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
    // Text and gauge differ on purpose: 2450 sqft fills 2.45 of 5, one icon per thousand, and 2.5
    // floors keeps 2.5 although its label reads 2. Four garages stay at 4 above a maximum of 3, as
    // limiting the fill is the gauge's job.
    const Expected expected[] = {{"1 bed", "bed-white", 1, 5},
                                 {"2.0 baths", "toilet-white", 2, 5},
                                 {"2450 sqft", "ruler-white", 2.45, 5},
                                 {"2 floors", "stairs-white", 2.5, 3},
                                 {"4 garages", "garage-white", 4, 3}};
    // Stops the test on a mismatch, so the loop cannot index past the table.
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
    // 1.4 floors takes the singular because its text reads 1: the wording follows the rounded
    // number, not the stored value.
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
    // In the second record the first column has nothing to show, yet floors and garages stay in
    // the second column instead of moving over.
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
    for (const Case &c : cases) {
        const ShowcaseFactsView vertical(c.record, ShowcaseFactsView::Arrangement::vertical);
        EXPECT_EQ(labels(vertical.layout()), c.vertical);
        const ShowcaseFactsView horizontal(c.record, ShowcaseFactsView::Arrangement::horizontal);
        const auto [first, second] = columns(horizontal);
        EXPECT_EQ(labels(first), c.firstColumn);
        EXPECT_EQ(labels(second), c.secondColumn);
    }
}

TEST(IteratorView, FillWidths)
{
    struct Case {
        double value;
        int maxValue;
        double fill; // of icons 20 high, so 20 wide each
    };
    // At 20 per icon, 2.45 gives 49. Values are held between zero and the maximum: 7 of 5 fills
    // 100, 4 of 3 fills 60, -1 fills nothing. A maximum of zero or less has no icons, so the fill
    // is 0.
    const Case cases[] = {{0, 5, 0},  {2.5, 5, 50}, {5, 5, 100}, {7, 5, 100}, {2.45, 5, 49},
                          {-1, 5, 0}, {4, 3, 60},   {1, 0, 0},   {1, -2, 0}};
    for (const Case &c : cases) {
        IteratorView view(c.value, c.maxValue, "bed-white");
        // A negative maximum must not produce a negative width.
        view.resize(std::max(c.maxValue, 0) * 20, 20);
        EXPECT_NEAR(view.fillWidth(), c.fill, 1e-9) << c.value << "/" << c.maxValue;
    }
}

TEST(IteratorView, AccentOnlyInsideTheIconsUpToTheFill)
{
    IteratorView view(2.5, 5, "Waypoint");
    QPalette palette = view.palette();
    palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
    view.setPalette(palette);
    view.resize(100, 20);
    QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the untouched pixels transparent, which the last two
    // checks rely on.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto isAccent = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.alpha() == 255 && c.red() > 200 && c.green() < 40;
    };
    const auto isGrey = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.alpha() == 255 && c.red() > 120 && std::abs(c.red() - c.green()) < 8 &&
               std::abs(c.red() - c.blue()) < 8;
    };
    // On row 7 the pin's ring lies at x = 6 and x = 14 of each 20-wide icon: accent in icons 1 and 2, grey in 4
    // and 5; the third is accent on its left half and grey on its right.
    for (int x : {6, 14, 26, 34, 46})
        EXPECT_TRUE(isAccent(x, 7)) << x;
    // The fill ends at 2.5 x 20 = 50, so x = 54 is already grey although it belongs to the third
    // icon, like x = 46.
    for (int x : {54, 66, 74, 86, 94})
        EXPECT_TRUE(isGrey(x, 7)) << x;
    // Outside the icons nothing is drawn, filled or not.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    // Both points lie left of the fill's end at 50, so accent painted as a plain rectangle would
    // show up here.
    EXPECT_EQ(qAlpha(image.pixel(41, 1)), 0);
}
