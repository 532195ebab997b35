/*
 * Drives a drawer through its tabs, its sheet handle and the shared mode, and checks the sheet and
 * page that result. Tests create the drawer with show, change something, then call settle before
 * they look, because the drawer is brought up to date by its refresh. The mode and the sheet's
 * height are read back from spatial as well as from the drawer, so both sides must agree. The last
 * test follows a paced download through the progress row to its failure notice.
 */
#include "tests/features/ViewerHarness.h"
#include "tests/support/TransportIdle.h"

#include "features/viewer/DrawerView.h"

#include "widgets/media/IndicatorBar.h"
#include "widgets/BottomSheetView.h"

#include "ui-kit/KitButton.h"
#include "ui-kit/SheetHandle.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

using Mode = Spatial::Mode;

std::vector<Mode> tabModes(const DrawerView &drawer)
{
    std::vector<Mode> modes;
    for (const auto &tab : drawer.tabs())
        modes.push_back(tab.mode);
    return modes;
}

// Null when the drawer has no tab for the mode. The callers click the result unchecked, so they
// ask only for tabs on show; the showcase tab needs a record.
KitButton *tabOf(const DrawerView &drawer, Mode mode)
{
    for (const auto &tab : drawer.tabs())
        if (tab.mode == mode)
            return tab.button;
    return nullptr;
}

} // namespace

class Drawer : public ViewerHarness {
protected:
    void show(engine::Loader<Showcase::Global> record)
    {
        // The record may be a null loader, a loader still without a value or one already filled;
        // the tests use all three.
        drawer = std::make_unique<DrawerView>(*engine, *network, *spatial, std::move(record));
        drawer->resize(424, 760);
        drawer->show();
    }

    void TearDown() override
    {
        // The drawer goes before the wait, so the wait covers what is left on the transport once
        // the drawer is gone.
        drawer.reset();
        EXPECT_TRUE(waitForIdleTransport());
    }

    void settle()
    {
        // Queued work runs first, so that the refresh after it sees the state that work left
        // behind.
        drainMainThread();
        drawer->refresh();
    }

    std::unique_ptr<DrawerView> drawer;
};


TEST_F(Drawer, FiveTabsWithoutARecordAndTheShowcaseTabFirstWhenItArrives)
{
    // A loader without a value, which the test fills and empties by hand to make the record come
    // and go.
    auto loader = std::make_shared<NetworkLoader<Showcase::Global>>(network.get(),
                                                                    NetworkLoader<Showcase::Global>::Request{});
    show(loader);
    EXPECT_EQ(tabModes(*drawer),
              (std::vector{Mode::tour, Mode::paint, Mode::furnish, Mode::environment, Mode::camera}));
    // With no mode the bar is only as wide as its tabs; with one it takes the drawer's width.
    const int narrow = drawer->tabBar()->width();
    EXPECT_LT(narrow, drawer->width() - 2 * defaultPadding);
    loader->setValue(harbourLoft());
    settle();
    EXPECT_EQ(tabModes(*drawer),
              (std::vector{Mode::showcase, Mode::tour, Mode::paint, Mode::furnish, Mode::environment, Mode::camera}));
    // Choosing a mode is what widens the bar; the record's arrival alone is not checked for width.
    tabOf(*drawer, Mode::tour)->click();
    settle();
    EXPECT_EQ(drawer->tabBar()->width(), drawer->width() - 2 * defaultPadding);
    // The record is withdrawn while the tour mode is active: the showcase tab must go and leave
    // the tour tab first.
    loader->setValue(std::nullopt);
    settle();
    EXPECT_EQ(tabModes(*drawer).front(), Mode::tour);
}

TEST_F(Drawer, TabsHandleAndModesDriveTheSheetAndItsPage)
{
    show(loaderOf(harbourLoft()));
    const auto click = [this](Mode mode) { return [this, mode] { tabOf(*drawer, mode)->click(); }; };
    const auto handle = [this] {
        // The sheet hands out its handle as const, while QTest needs a widget it can send events
        // to. It is looked up at each click, so a sheet must be open by then.
        auto &grip = const_cast<SheetHandle &>(drawer->sheet()->handle());
        QTest::mouseClick(&grip, Qt::LeftButton);
    };
    // The steps build on each other: each starts from the mode and height the one before left, so
    // their order matters. For example, the paint tab opens its page tall only because the handle
    // raised the sheet two steps... just before.
    const struct {
        const char *what;
        std::function<void()> act;
        Mode mode;
        BottomSheetMode height;
        const char *page; // class of the page; empty for a sheet without page, null for no sheet
    } steps[] = {
        {"the tour tab opens a closed drawer tall", click(Mode::tour), Mode::tour, BottomSheetMode::tall,
         "TourDrawerView"},
        {"the handle lowers it", handle, Mode::tour, BottomSheetMode::short_, "TourDrawerView"},
        {"a switch while short keeps it short", click(Mode::showcase), Mode::showcase, BottomSheetMode::short_,
         "ShowcaseDrawerView"},
        {"the handle raises it", handle, Mode::showcase, BottomSheetMode::tall, "ShowcaseDrawerView"},
        {"the paint tab shows its page", click(Mode::paint), Mode::paint, BottomSheetMode::tall, "PaintDrawerView"},
        {"the active tab closes the drawer", click(Mode::paint), Mode::none, BottomSheetMode::closed, nullptr},
        {"clicked again it reopens tall", click(Mode::paint), Mode::paint, BottomSheetMode::tall, "PaintDrawerView"},
        {"the furnish tab shows its page", click(Mode::furnish), Mode::furnish, BottomSheetMode::tall,
         "FurnishDrawerView"},
        {"the camera tab shows its page", click(Mode::camera), Mode::camera, BottomSheetMode::tall, "CameraDrawerView"},
    };
    for (const auto &step : steps) {
        step.act();
        settle();
        EXPECT_EQ(spatial->mode(), step.mode) << step.what;
        EXPECT_EQ(spatial->drawerMode(), step.height) << step.what;
        if (!step.page) {
            EXPECT_EQ(drawer->sheet(), nullptr) << step.what;
            continue;
        }
        // An assertion that ends the test, since the lines below dereference the sheet.
        ASSERT_NE(drawer->sheet(), nullptr) << step.what;
        EXPECT_EQ(drawer->sheet()->mode(), step.height) << step.what;
        const double height = step.height == BottomSheetMode::tall ? DrawerView::sheetMaxHeight
                                                                   : DrawerView::sheetMinHeight;
        // The sheet's mode is compared at once, but its height in pixels is waited for, to within
        // half a pixel.
        EXPECT_TRUE(waitFor([&] { return std::abs(drawer->sheet()->sheetHeight() - height) < 0.5; })) << step.what;
        const QWidget *page = drawer->page();
        EXPECT_EQ(page ? QString::fromLatin1(page->metaObject()->className()) : QString(),
                  QString::fromLatin1(step.page))
            << step.what;
    }
}

TEST_F(Drawer, ASheetWithoutAShowcaseRecordIsEmpty)
{
    show(nullptr);
    // Set directly instead of by a click, since without a record there is no showcase tab to
    // click.
    spatial->setMode(Mode::showcase);
    settle();
    ASSERT_NE(drawer->sheet(), nullptr);
    EXPECT_EQ(drawer->page(), nullptr);
}

TEST_F(Drawer, ThePageIsMadeAfreshForEachModeAndDeletedWithIt)
{
    show(loaderOf(harbourLoft()));
    spatial->setMode(Mode::tour);
    settle();
    // A QPointer turns null when its widget is destroyed. Comparing plain addresses would prove
    // less, because a new page may be given the old one's address.
    QPointer<QWidget> first = drawer->page();
    ASSERT_TRUE(first);
    spatial->setMode(Mode::showcase);
    settle();
    EXPECT_FALSE(first) << "the tour page went with its mode";
    spatial->setMode(Mode::tour);
    settle();
    EXPECT_TRUE(drawer->page());
    // Leaving every mode must delete the sheet itself, not just hide it.
    QPointer<QWidget> sheet = drawer->sheet();
    spatial->setMode(Mode::none);
    settle();
    EXPECT_FALSE(sheet);
}

TEST_F(Drawer, TheProgressRowShowsThePackageDownload)
{
    show(nullptr);
    // Attached before the download starts, so that the failure is counted whenever it comes.
    QSignalSpy failed(network.get(), &Network::modelLoadFailed);
    // Slices of 1414 of 10000 bytes with a pause after each: three of them are 42.42%.
    service.on("GET", "/models/loft.pelmoxmodel",
               TestService::Reply::generated(10000).paced(1414, std::chrono::milliseconds(300)));
    // Every row the drawer shows as the download goes, however late the main thread gets to each change.
    QStringList rows;
    QObject::connect(
        network.get(), &Network::changed, drawer.get(),
        [&] {
            // The refresh comes first so that the text read below belongs to the present progress;
            // a hidden row adds nothing to the list.
            drawer->refresh();
            if (drawer->progressRow().isVisible())
                rows.append(drawer->progressRow().text());
        },
        Qt::QueuedConnection);
    network->loadRemoteModel(service.url(QStringLiteral("/models/loft.pelmoxmodel")));
    EXPECT_TRUE(waitFor([&] { return rows.contains(QStringLiteral("Downloading • 42.42%")); }))
        << rows.join(u',').toStdString();
    // Not a package: the download ends, the row goes and the failure is announced.
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
    settle();
    EXPECT_FALSE(drawer->progressRow().isVisible());
    // Ends the test on an empty list, since back() below needs an element.
    ASSERT_FALSE(notices->messages.isEmpty());
    EXPECT_TRUE(notices->messages.back().startsWith(QStringLiteral("Networking Error / ")))
        << notices->messages.back().toStdString();
}
