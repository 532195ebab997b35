#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"

#include "features/viewer/TourDrawerView.h"
#include "features/viewer/TourItemCell.h"

#include "scene/Spatial.h"
#include "scene/modules/TourModule.h"

#include "ui-kit/KitButton.h"
#include "ui-kit/SectionGrid.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using E = SpatialEventBridge;

// A stop with a title and a camera position along x, which together set the test stops apart.
TourItem tourStop(const std::string &title, float x = 0)
{
    TourItem item;
    item.title = title;
    item.camPosition = {x, 1.6f, 0};
    return item;
}

const TourItem A = tourStop("Entrance", 0);
const TourItem B = tourStop("Kitchen", 1);
const TourItem C = tourStop("Terrace", 2);

// A hub whose tour slot holds a real tour module (set up without a view), and every goToTourItem
// sent on its command stream.
struct TourHub {
    TourHub()
    {
        Spatial::Modules modules;
        auto module = std::make_unique<TourModule>();
        // The plain pointer is taken before the module moves into the hub, which owns it from then
        // on.
        tour = module.get();
        modules.tourModule = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
        // Needs the finished hub, so it can't be done before spatial exists.
        tour->setup(nullptr, *spatial);
        sent = spatial->event().subscribe([this](const E &command) {
            if (const auto *go = command.as<E::GoToTourItem>())
                goTo.push_back(go->item);
        });
    }
    // Runs before the members are destroyed, so the module is torn down while the hub that owns it
    // is still alive.
    ~TourHub() { tour->teardown(); }

    std::unique_ptr<Spatial> spatial;
    TourModule *tour = nullptr;
    std::vector<TourItem> goTo;
    // Declared last and so destroyed first, before goTo, which its callback writes to, and before
    // the hub.
    Subscription sent;
};

} // namespace

TEST(TourDrawerView, StepsWithWrapAroundFromTheCurrentStop)
{
    // Without a current stop, stepping counts from index 0: in A, B, C next is index 1, B, and
    // previous wraps from 0 to 2, C. In A, B, A, C with A current, the first A counts, giving B
    // and C; the second would give C and B.
    const struct {
        const char *what;
        // No tour and an empty tour are separate inputs, and neither yields a target.
        std::optional<std::vector<TourItem>> tour;
        std::optional<TourItem> current;
        std::optional<TourItem> next;
        std::optional<TourItem> previous;
    } cases[] = {
        {"no current stop: from the first", std::vector{A, B, C}, std::nullopt, B, C},
        {"current C, the last: next wraps to A", std::vector{A, B, C}, C, A, B},
        {"current A: previous wraps to C", std::vector{A, B, C}, A, B, C},
        {"a single stop goes to itself", std::vector{A}, std::nullopt, A, A},
        {"a stop not in the tour sends nothing", std::vector{A, B}, C, std::nullopt, std::nullopt},
        {"an empty tour sends nothing", std::vector<TourItem>{}, std::nullopt, std::nullopt, std::nullopt},
        {"no tour sends nothing", std::nullopt, A, std::nullopt, std::nullopt},
        {"an equal copy steps from the earlier one", std::vector{A, B, A, C}, A, B, C},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TourDrawerView::stepTarget(c.tour, c.current, 1), c.next) << c.what;
        EXPECT_EQ(TourDrawerView::stepTarget(c.tour, c.current, -1), c.previous) << c.what;
    }
}

TEST(TourDrawerView, ButtonsSendGoToTourItemAndThePageFollowsTheModule)
{
    TourHub hub;
    hub.spatial->setTour(std::vector{A, B, C});
    TourDrawerView page(*hub.spatial);
    page.resize(392, 560);
    page.show();

    // Starts after the page is shown, so it holds just the output of the four clicks.
    StdoutCapture out;
    page.nextButton().click();
    ASSERT_EQ(hub.goTo, std::vector{B}) << "no current stop: next goes to the second";
    // The module made B its current stop and the page adopted it at once.
    EXPECT_EQ(page.currentTourItem(), B);
    EXPECT_EQ(page.headerTitle(), QStringLiteral("Kitchen"));
    page.nextButton().click();
    // From B the two clicks go to C and then wrap round to A; the previous button then wraps back
    // to C.
    page.nextButton().click();
    EXPECT_EQ(hub.goTo, (std::vector{B, C, A}));
    page.previousButton().click();
    EXPECT_EQ(hub.goTo.back(), C);
    EXPECT_EQ(out.text(), "Change\nChange\nChange\nChange\n") << "one line per adopted change";
}

TEST(TourDrawerView, MarksTheCurrentCellAndClearsItOnAHighlightedLocation)
{
    TourHub hub;
    hub.spatial->setTour(std::vector{A, B, C});
    // The module has its stop before the page exists, so the page has to read it when it is built
    // rather than wait for a change.
    hub.tour->goToTourItem(C);
    TourDrawerView page(*hub.spatial);
    page.resize(392, 560);
    page.show();
    // Cells are built after the page is shown, and their colours can't be read before that.
    ASSERT_TRUE(waitFor([&] { return page.cell(2) != nullptr; }));
    // Reopened while the module has a current stop: its title and mark at once.
    EXPECT_EQ(page.headerTitle(), QStringLiteral("Terrace"));
    // The mark is the label's text colour, taken from the palette's highlight.
    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    EXPECT_EQ(page.cell(2)->palette().color(QPalette::WindowText), accent);
    EXPECT_NE(page.cell(0)->palette().color(QPalette::WindowText), accent);

    hub.spatial->event().send(E::HighlightLocation{});
    EXPECT_FALSE(page.currentTourItem());
    EXPECT_TRUE(page.headerTitle().isEmpty());
    EXPECT_NE(page.cell(2)->palette().color(QPalette::WindowText), accent);
    // The module clears its own stop on a later turn; going to a stop marks again.
    drainMainThread();
    QTest::mouseClick(page.cell(0), Qt::LeftButton);
    EXPECT_EQ(hub.goTo.back(), A);
    EXPECT_EQ(page.currentTourItem(), A);
    EXPECT_EQ(page.cell(0)->palette().color(QPalette::WindowText), accent);
}

TEST(TourDrawerView, AReplacedTourDropsTheMarkUntilTheModuleReportsOneOfItsStops)
{
    TourHub hub;
    hub.spatial->setTour(std::vector{A, B});
    // Called on the module directly, which puts no command on the stream, so goTo stays empty
    // until a button is clicked.
    hub.tour->goToTourItem(B);
    TourDrawerView page(*hub.spatial);
    page.resize(392, 560);
    page.show();
    const TourItem D = tourStop("Loft", 3);
    hub.spatial->setTour(std::vector{C, D});
    // Waits for the cells of the new tour; otherwise the colours could be read from the old ones.
    ASSERT_TRUE(waitFor([&] { return page.cell(1) && page.cell(1)->tourItem() == D; }));
    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    EXPECT_NE(page.cell(0)->palette().color(QPalette::WindowText), accent);
    EXPECT_NE(page.cell(1)->palette().color(QPalette::WindowText), accent);
    // The module's stop is still B, which the tour C, D does not contain, so stepping has no
    // target in either direction.
    page.nextButton().click();
    page.previousButton().click();
    EXPECT_TRUE(hub.goTo.empty()) << "the current stop is not in the new tour";
    hub.tour->goToTourItem(D);
    EXPECT_EQ(page.cell(1)->palette().color(QPalette::WindowText), accent);
    page.nextButton().click();
    // D is the last of two stops, so next wraps to C. This is also the first command recorded in
    // the test.
    EXPECT_EQ(hub.goTo, std::vector{C});
}

TEST(TourDrawerView, WithoutATourThePageIsEmptyAndIgnoresTheModule)
{
    TourHub hub;
    TourDrawerView page(*hub.spatial);
    page.resize(392, 560);
    page.show();
    StdoutCapture out;
    // The module gets a current stop, but a page without a tour must not adopt it or print a
    // change.
    hub.tour->goToTourItem(A);
    EXPECT_FALSE(page.currentTourItem());
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(page.nextButton().isVisible());
}

TEST(TourDrawerView, BuildsOnlyTheCellsNearTheViewport)
{
    TourHub hub;
    std::vector<TourItem> tour;
    for (int i = 0; i < 1000; ++i)
        tour.push_back(tourStop("Stop " + std::to_string(i), float(i)));
    hub.spatial->setTour(tour);
    TourDrawerView page(*hub.spatial);
    page.resize(392, 560);
    page.show();
    ASSERT_TRUE(waitFor([&] { return page.cell(0) != nullptr; }));
    // Far fewer widgets than the 1000 stops, and none for the last one, which lies well outside
    // the view.
    EXPECT_LT(page.grid().cellWidgetCount(), 100u);
    EXPECT_EQ(page.cell(999), nullptr);
    // Columns between 75 and 102 points wide fill the width.
    const waterfall::Columns columns = page.grid().placement().columns;
    EXPECT_GE(columns.width, TourDrawerView::minimumColumnWidth);
    EXPECT_LE(columns.width, TourDrawerView::maximumColumnWidth);
    // The count is checked too, as the width limits alone would accept a single column.
    EXPECT_GE(columns.count, 3);
}
