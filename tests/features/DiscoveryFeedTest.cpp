/*
 * Tests the discovery feed from the curation response down to single cards, with a local test
 * service answering the requests. The fixture wires settings, network and engine together, and
 * each test usually sets a feed on the network, shows a view and then clicks, scrolls or signs in.
 * Results are read from the grid's placement, from the engine's navigation, overlay and modal
 * state, and from the requests the service recorded. Views update through the event loop, so steps
 * are separated by draining the main thread or by waiting for a condition. Cells exist only near
 * the viewport, which is why window sizes matter.
 */
#include "tests/service/account/MemorySecretStore.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "features/discovery/AnnouncementCellView.h"
#include "features/discovery/CurationView.h"
#include "features/discovery/DailyShowcaseCard.h"
#include "features/discovery/GreetingCard.h"
#include "features/discovery/LargeShowcaseCellView.h"
#include "features/discovery/SampleRecords.h"
#include "features/discovery/ShowcaseCell.h"
#include "features/discovery/ShowcaseGrid.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"
#include "platform/image/ImageCache.h"
#include "platform/image/RemoteImage.h"
#include "resources/samples/GeneratedResources.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/GlowBackdrop.h"
#include "ui-kit/RefreshableScrollView.h"
#include "ui-kit/SectionGrid.h"
#include "tests/support/EncodedImage.h"

#include <QDir>
#include <QScrollArea>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

using engine::NavigationViewMode;

namespace {

// Positions of the sections in the view's grid. The welcome section keeps its place when it has no
// cells, so the featured one stays at 1 whether or not a user is signed in.
constexpr int welcomeSection = 0;
constexpr int featuredSection = 1;

// The sample pictures in the loader's disk cache: placeholders built from the sample feed never go
// to the network.
void stockSamplePictures()
{
    const QDir generated(generatedResource(QStringLiteral("samples/pictures")));
    const QString cache = imaging::ImageCache::defaultFolder();
    QDir().mkpath(cache);
    // QFile::copy does not overwrite, so when a later test runs this again the pictures already in
    // the cache stay as they are and the failed copy does no harm.
    for (const QString &name : generated.entryList(QDir::Files))
        QFile::copy(generated.filePath(name), QDir(cache).filePath(name));
}

QImage picture(QColor color)
{
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Declaration order carries the lifetimes: the settings file lies in dir, and the engine holds a
// pointer to the network. Members are destroyed in reverse, so the engine goes before the network,
// and the network before the secrets and settings it was built from.
class DiscoveryFeed : public ::testing::Test {
protected:
    DiscoveryFeed()
    {
        qunsetenv("PELMOX_BASE_URL");
        qunsetenv("PELMOX_PREVIEW");
        stockSamplePictures();
        // The address has to be in the settings before the network is constructed from them, so
        // that requests go to the test service.
        settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
        network = std::make_unique<Network>(settings, nullptr, &secrets);
        network->setPositionSourceFactory([](QObject *) { return nullptr; });
        engine = std::make_unique<Engine>(network.get());
        pictureReply = pngReply(picture(QColor(200, 40, 40)));
    }

    // The sample feed with its pictures served by base (the test service unless given).
    Curation::Global feed(const QString &base = {}) const
    {
        Curation::Global result = loadSampleFeed();
        const QString origin = base.isEmpty() ? service.baseURL() : base;
        // Rewrites an address in place, keeping nothing of the old one: "daily.png" becomes
        // /pictures/daily.png under the chosen origin.
        const auto local = [&](std::string &address, const std::string &name) {
            address = (origin + QStringLiteral("/pictures/") + QString::fromStdString(name)).toStdString();
        };
        // One counter runs through both loops, so numbers are not reused. Three showcases take 0
        // to 2, and the first announcement becomes announcement-3.png.
        int n = 0;
        // emplace() fills the optional with an empty string and returns a reference to it, so a
        // showcase that had no picture gets an address as well.
        for (Showcase::Global &showcase : *result.showcases)
            local(showcase.micro.featuredImageURL.emplace(), "showcase-" + std::to_string(n++) + ".png");
        local(result.dailyShowcase->micro.featuredImageURL.emplace(), "daily.png");
        for (Announcement &announcement : *result.announcements)
            local(announcement.imageURL, "announcement-" + std::to_string(n++) + ".png");
        return result;
    }

    std::unique_ptr<CurationView> show(QSize size = {1280, 800})
    {
        auto view = std::make_unique<CurationView>(MacSizeClass::standard, *network, *engine);
        // A fixed clock, set before the view is shown, makes the greeting predictable: nine
        // o'clock gives "Good Morning" whenever the tests run.
        view->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
        view->resize(size);
        view->show();
        drainMainThread();
        return view;
    }

    // Pass nullopt for a user without a first name. Draining afterwards lets the views react to
    // the new user before the test goes on.
    void signIn(std::optional<std::string> firstName = "Ada")
    {
        User::Micro micro;
        micro.id = Uuid::random();
        micro.username = "ada";
        micro.firstName = std::move(firstName);
        network->setUser(User::Personal::make(micro, "ada@example.com", "tok", std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt, true, true));
        drainMainThread();
    }


    // The assertion needs a function returning void, and when it fails it leaves only this helper:
    // the calling test carries on after the click.
    static void click(QWidget *target)
    {
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        drainMainThread();
    }

    // Separators become dashes so that the grouping of the entries can be compared along with
    // their wording. The texts are copied out before the menu is destroyed at the end of the
    // function.
    static QStringList menuTexts(LargeShowcaseCellView &card)
    {
        std::unique_ptr<QMenu> menu(card.makeContextMenu());
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
        return texts;
    }

    TestService service;
    MemorySecretStore secrets;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<Network> network;
    std::unique_ptr<Engine> engine;
    TestService::Reply pictureReply;
};

// Gives null when the cell has not been created, for instance because it lies too far outside the
// viewport, so check the result before using it.
ShowcaseCell *featuredCell(CurationView &view, int index)
{
    return qobject_cast<ShowcaseCell *>(view.grid()->cell(featuredSection, index));
}

} // namespace

TEST_F(DiscoveryFeed, ThePlaceholderTakesNoClicksUntilAFeedArrives)
{
    auto view = show({1280, 1200}); // the first featured row in view
    EXPECT_EQ(view->feedView().state(), RecordViewBase::State::skeleton);
    ShowcaseCell *placeholderCell = featuredCell(*view, 0);
    ASSERT_TRUE(placeholderCell);
    // The click goes to the window at the spot where the placeholder lies, as a user's click
    // would, instead of being aimed at the cell directly.
    QTest::mouseClick(view->window(), Qt::LeftButton, {},
                      placeholderCell->mapTo(view->window(), placeholderCell->rect().center()));
    click(view->dailyCard());
    drainMainThread();
    // Searching backwards from position 0 can match only at the very start, so npos means the path
    // does not begin with "/showcase/". A request for /pictures/daily.png is therefore allowed,
    // while opening a showcase would fail the test.
    for (const auto &r : service.requests())
        EXPECT_EQ(r.path.rfind("/showcase/", 0), std::string::npos) << r.path;

    network->setCurationResponse(feed());
    // Clicks count only once the content has replaced the skeleton, so the state is awaited before
    // the same two cards are tried again.
    ASSERT_TRUE(waitFor([&] { return view->feedView().state() == RecordViewBase::State::content; }));
    drainMainThread();
    // Newest edit first: Ridge House (never edited) leads.
    click(featuredCell(*view, 0));
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/showcase/5D4C3B2A-1908-4F7E-8D6C-5B4A39281706").empty(); }));
    click(view->dailyCard());
    EXPECT_TRUE(waitFor([&] { return !service.requestsTo("/showcase/0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B").empty(); }));
}

TEST_F(DiscoveryFeed, GreetingAndAnnouncementsShowOnlyWhileSignedIn)
{
    network->setCurationResponse(feed());
    auto view = show();
    // A function and not a stored number, because the count is read again after each change of
    // user.
    const auto welcomeCells = [&] { return view->grid()->placement().sections[welcomeSection].cells.size(); };
    EXPECT_EQ(welcomeCells(), 0u);
    EXPECT_TRUE(view->dailyCard());
    EXPECT_EQ(view->grid()->placement().sections[featuredSection].cells.size(), 3u);

    signIn();
    ASSERT_TRUE(waitFor([&] { return welcomeCells() == 3u; })); // greeting and two announcements
    auto *greeting = view->grid()->cell(welcomeSection, 0)->findChild<GreetingCard *>();
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->greetingText(), QStringLiteral("Good Morning, Ada"));
    EXPECT_TRUE(greeting->businessActionsSlot());
    // Three columns of at least 360 points: the greeting and the first two announcements share a row.
    EXPECT_EQ(view->grid()->placement().columns.count, 3);
    const auto &cells = view->grid()->placement().sections[welcomeSection].cells;
    EXPECT_EQ(cells[0].top(), cells[2].top());
    auto *announcement = view->grid()->cell(welcomeSection, 1)->findChild<AnnouncementCellView *>();
    ASSERT_TRUE(announcement);
    EXPECT_EQ(announcement->titleText(), QStringLiteral("Walk through before you visit"));
    EXPECT_EQ(announcement->dateText(), QStringLiteral("March 4"));

    // Signing out must empty the welcome section only: the daily card and the three featured cells
    // stay.
    network->setUser(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return welcomeCells() == 0u; }));
    EXPECT_TRUE(view->dailyCard());
    EXPECT_EQ(view->grid()->placement().sections[featuredSection].cells.size(), 3u);

    // A missing first name does not remove the greeting. The text simply ends after the comma and
    // the space.
    signIn(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return welcomeCells() == 3u; }));
    EXPECT_EQ(view->grid()->cell(welcomeSection, 0)->findChild<GreetingCard *>()->greetingText(),
              QStringLiteral("Good Morning, "));
}

TEST(DiscoveryTimeOfDay, TheGreetingFollowsTheHour)
{
    // The times sit on both sides of each boundary: 4:59 is still evening and 5:00 is morning,
    // noon begins the afternoon, and 17:00 begins an evening that runs on past midnight.
    const struct {
        QTime time;
        const char *expected;
    } cases[] = {
        {{4, 59}, "Evening"},    {{5, 0}, "Morning"},  {{11, 59}, "Morning"}, {{12, 0}, "Afternoon"},
        {{16, 59}, "Afternoon"}, {{17, 0}, "Evening"}, {{0, 0}, "Evening"},   {{23, 59}, "Evening"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(timeOfDay(QDateTime(QDate(2024, 6, 1), c.time)), QString::fromLatin1(c.expected))
            << c.time.toString().toStdString();
}

TEST(DiscoveryOrder, FeaturedShowcasesNewestFirstWithTheNeverEditedAsNow)
{
    const Timestamp now = Timestamp::now();
    const auto showcase = [](const char *title, std::optional<Timestamp> edited) {
        Showcase::Global g;
        g.micro.title = title;
        g.micro.editedDate = edited;
        return g;
    };
    const Timestamp earlier = *Timestamp::parseIso8601("2024-01-02T00:00:00Z");
    const Timestamp later = *Timestamp::parseIso8601("2024-02-02T00:00:00Z");
    // The input puts the oldest first and splits up the equal dates, so leaving the list untouched
    // would fail. Entries without a date count as now, ahead of both 2024 dates, and ties such as
    // "later" and "later too" keep their input order.
    const auto sorted = CurationView::sortedShowcases({showcase("earlier", earlier), showcase("never", std::nullopt),
                                                       showcase("later", later), showcase("never too", std::nullopt),
                                                       showcase("later too", later)},
                                                      now);
    std::vector<std::string> titles;
    for (const auto &s : sorted)
        titles.push_back(s.micro.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"never", "never too", "later", "later too", "earlier"}));
}

TEST_F(DiscoveryFeed, AnAnnouncementOpensItsTextElseItsWebLinkElseNothing)
{
    // The first case has both a text and a link, and the text wins: a page opens and no overlay
    // does. Without a text only http and https links open, and the other addresses do nothing.
    const struct {
        std::optional<std::string> markdown;
        std::optional<std::string> link;
        bool page;
        std::optional<QUrl> overlay;
    } cases[] = {
        {"# News", "https://pelmox.com/a", true, std::nullopt},
        {std::nullopt, "https://pelmox.com/a", false, QUrl("https://pelmox.com/a")},
        {std::nullopt, "http://pelmox.com/b", false, QUrl("http://pelmox.com/b")},
        {std::nullopt, "javascript:alert(1)", false, std::nullopt},
        {std::nullopt, "file:///etc/passwd", false, std::nullopt},
        {std::nullopt, "not a url", false, std::nullopt},
        {std::nullopt, std::nullopt, false, std::nullopt},
    };
    // Announcements appear only for a signed-in user. The greeting takes cell 0 of the welcome
    // section, which makes cell 1 the first announcement, the one changed in each case.
    signIn();
    for (const auto &c : cases) {
        Curation::Global f = feed();
        Announcement &a = f.announcements->front();
        a.markdown = c.markdown;
        a.linkURL = c.link;
        // Both results are cleared for each case, or a page or overlay opened earlier would be
        // taken for the outcome of a link that opens nothing.
        engine->setNavigationView(nullptr);
        engine->setOverlayView(nullptr);
        network->setCurationResponse(f);
        auto view = show();
        click(view->grid()->cell(welcomeSection, 1));
        const NavigationViewMode *page = engine->navigationViewMode();
        EXPECT_EQ(page != nullptr, c.page) << c.link.value_or("none");
        if (page) {
            const auto *markdown = std::get_if<NavigationViewMode::Markdown>(&page->page());
            ASSERT_TRUE(markdown);
            EXPECT_EQ(markdown->text, QStringLiteral("# News"));
            EXPECT_EQ(markdown->title, QString::fromStdString(a.title));
        }
        const auto *overlay = dynamic_cast<const OverlayViewMode *>(engine->overlayView().get());
        // Turning the overlay into an optional address lets one comparison catch an overlay that
        // is missing, one that is unwanted and one with the wrong address.
        EXPECT_EQ(overlay ? std::optional<QUrl>(overlay->url) : std::nullopt, c.overlay) << c.link.value_or("none");
    }
}

TEST_F(DiscoveryFeed, PullToRefreshEndsWhetherTheFeedArrivesOrNot)
{
    network->setCurationResponse(feed());
    auto view = show();
    RefreshableScrollView &scroll = view->scrollView();
    const auto pull = [&] {
        // A pull is two scroll events: an overshoot of 100 points beyond the top, then a return to
        // zero as on release. The content position stays at 0 throughout.
        for (double distance : {100.0, 0.0}) {
            QScrollEvent event(QPointF(0, 0), QPointF(0, -distance), QScrollEvent::ScrollUpdated);
            QCoreApplication::sendEvent(scroll.viewport(), &event);
        }
    };
    // The reply has to differ from the feed on screen, or its arrival could not be seen. One
    // showcase fewer takes the featured section from three cells to two.
    Curation::Global changed = feed();
    changed.showcases->pop_back();
    // Replies are handed out in order: the first pull receives the changed feed and the second a
    // server error.
    service.onSequence(
        "GET", "/curation",
        {TestService::Reply::json(json_coding::encodeString(changed)), TestService::Reply::json("{}", 500)});
    pull();
    // Checked before the event loop runs again. Without this, the wait for the waiting state could
    // succeed at once although no refresh had begun.
    EXPECT_EQ(scroll.state(), RefreshState::loading);
    ASSERT_TRUE(waitFor([&] { return scroll.state() == RefreshState::waiting; }));
    EXPECT_EQ(network->curationResponse(), changed);
    ASSERT_TRUE(waitFor([&] { return view->grid()->placement().sections[featuredSection].cells.size() == 2u; }));

    pull();
    EXPECT_EQ(scroll.state(), RefreshState::loading);
    ASSERT_TRUE(waitFor([&] { return scroll.state() == RefreshState::waiting; }));
    // Two recorded requests show that the second pull did reach the service, so the unchanged feed
    // below is the result of a failed load and not of a pull that was ignored.
    EXPECT_EQ(service.requestsTo("/curation").size(), 2u);
    EXPECT_EQ(network->curationResponse(), changed); // the feed keeps what it showed
    EXPECT_TRUE(waitFor([&] { return !engine->loadIndefinite(); }));
}

TEST_F(DiscoveryFeed, TheCardMenuFollowsEditingAndSaving)
{
    // Editing rights add a group of their own at the top, while the saved state changes just the
    // wording of one entry and never the number of entries.
    const struct {
        bool allowEdit;
        bool isSaved;
        QStringList expected;
    } cases[] = {
        {false, false, {"Save", "View Business", "—", "Report"}},
        {false, true, {"Remove from saved", "View Business", "—", "Report"}},
        {true, false, {"Edit", "Delete", "—", "Save", "View Business", "—", "Report"}},
        {true, true, {"Edit", "Delete", "—", "Remove from saved", "View Business", "—", "Report"}},
    };
    const Showcase::Micro showcase = loadSampleShowcase();
    for (const auto &c : cases) {
        LargeShowcaseCellView card(showcase, MacSizeClass::standard, *network, c.isSaved, c.allowEdit);
        EXPECT_EQ(menuTexts(card), c.expected) << c.allowEdit << c.isSaved;
    }
    // Without ids nothing can be acted on but what needs none.
    Showcase::Micro anonymous = showcase;
    anonymous.id.reset();
    anonymous.business.id.reset();
    // Editing is allowed for this card, so the empty menu shows that the permission alone brings
    // up no entry when the ids are missing.
    LargeShowcaseCellView card(anonymous, MacSizeClass::standard, *network, false, true);
    EXPECT_TRUE(menuTexts(card).isEmpty());
}

// A title too long for its card stays on one line, cut with an ellipsis, and keeps clear of the picture.
TEST_F(DiscoveryFeed, ALongCardTitleStaysOnOneLine)
{
    Showcase::Micro showcase = loadSampleShowcase();
    showcase.title = "The Converted Granary Mews Townhouse with a Roof Garden";
    LargeShowcaseCellView card(showcase, MacSizeClass::standard, *network, false, false);
    card.resize(360, 420);
    card.show();
    // The sizes below come from the layout, so the card must be on screen before they are read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    const QList<QLabel *> labels = card.findChildren<QLabel *>();
    // The label is found by the full title, which also means that the shortening happens when the
    // text is drawn and the label's own text stays whole.
    const auto title = std::find_if(labels.begin(), labels.end(),
                                    [&](const QLabel *label) { return label->text() == card.titleText(); });
    ASSERT_NE(title, labels.end());
    EXPECT_EQ(card.titleText(), QString::fromStdString(showcase.title));
    // Two points of slack allow for rounding. A title wrapped onto a second line would need about
    // twice the line spacing and fail.
    EXPECT_LE((*title)->height(), QFontMetrics((*title)->font()).lineSpacing() + 2);
    EXPECT_LE((*title)->geometry().right(), card.width());
    const QWidget *picture = card.findChild<imaging::RemoteImage *>();
    ASSERT_TRUE(picture);
    EXPECT_GE((*title)->geometry().top(), picture->geometry().bottom());
}

TEST_F(DiscoveryFeed, SaveSendsThePutAndTheCardThenOffersRemoval)
{
    signIn();
    service.on("PUT", "/saveShowcase/" + loadSampleShowcase().id->string(), TestService::Reply::json("{}"));
    Curation::Global f = feed();
    network->setCurationResponse(f);
    auto view = show();
    ShowcaseCell *cell = featuredCell(*view, 1); // Aspen Loft, not saved
    ASSERT_TRUE(cell);
    LargeShowcaseCellView &card = cell->showcaseCard();
    ASSERT_EQ(card.titleText(), QStringLiteral("Aspen Loft"));
    // The menu is held in a variable because the action belongs to it: letting the menu go before
    // the trigger would leave a dangling pointer.
    std::unique_ptr<QMenu> menu(card.makeContextMenu());
    QAction *save = menu->actions().at(0);
    ASSERT_EQ(save->text(), QStringLiteral("Save"));
    save->trigger();
    ASSERT_TRUE(waitFor([&] { return card.isSaved(); }));
    const auto puts = service.requestsTo("/saveShowcase/0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].method, "PUT");
    // menuTexts builds a fresh menu, since the one opened earlier was made before the showcase was
    // saved.
    EXPECT_EQ(menuTexts(card).front(), QStringLiteral("Remove from saved"));

    // "Report" opens the report form for the showcase.
    std::unique_ptr<QMenu> again(card.makeContextMenu());
    // "Report" closes the menu in each combination that has entries, so the last action can be
    // taken without comparing its text.
    again->actions().last()->trigger();
    EXPECT_TRUE(engine->modal());
}

TEST_F(DiscoveryFeed, WithPicturesStalledEveryVisibleCardShowsItsTitleOnItsCardColour)
{
    QTcpServer stalled; // accepts connections and never answers
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    network->setCurationResponse(feed(QStringLiteral("http://127.0.0.1:%1").arg(stalled.serverPort())));
    // The scheme is fixed before the view is shown so that the drawn cards can be compared with
    // the palette's light colour, whatever the system uses.
    ColorSchemeProvider::shared().setSetting(ColorSchemeSetting::light);
    auto view = show({1280, 1200});
    const QImage shot = view->grab().toImage();
    const QColor bgOn = app_palette::bgOn().resolved(ColorScheme::light);
    int visible = 0;
    for (int i = 0; i < 3; ++i) {
        ShowcaseCell *cell = featuredCell(*view, i);
        ASSERT_TRUE(cell);
        LargeShowcaseCellView &card = cell->showcaseCard();
        EXPECT_FALSE(card.picture().hasImage());
        // Moves the picture's rectangle from the card's coordinates to those of the view, which
        // the screenshot shares.
        const QRect picture = QRect(card.picture().mapTo(view.get(), QPoint()), card.picture().size());
        if (!view->rect().contains(picture.center()))
            continue;
        ++visible;
        // The screenshot is measured in device pixels: at a ratio of 2, the point (100, 50) is
        // found at pixel (200, 100).
        const QColor at = shot.pixelColor(picture.center() * shot.devicePixelRatio());
        // The differences of the three channels are added up. Being off by 4 in each gives 12 and
        // passes, while 5 in each gives 15 and fails.
        EXPECT_LE(std::abs(at.red() - bgOn.red()) + std::abs(at.green() - bgOn.green())
                      + std::abs(at.blue() - bgOn.blue()),
                  12)
            << at.name().toStdString();
        const QLabel *title = nullptr;
        for (QLabel *label : card.findChildren<QLabel *>())
            if (label->text() == card.titleText())
                title = label;
        ASSERT_TRUE(title);
        EXPECT_TRUE(title->isVisibleTo(view.get()));
        EXPECT_FALSE(title->text().isEmpty());
    }
    // Cards outside the view are skipped above, so without this count the loop could pass with no
    // card's colour or title examined.
    EXPECT_EQ(visible, 3);
}

TEST_F(DiscoveryFeed, OnlyCardsNearTheViewportExistAmongTwoHundred)
{
    Curation::Global f = feed();
    const Showcase::Global model = f.showcases->front();
    f.showcases->clear();
    for (int i = 0; i < 200; ++i) {
        Showcase::Global s = model;
        // Each copy gets its own id, so the two hundred entries are distinct showcases although
        // they share one model.
        s.micro.id = Uuid::random();
        s.micro.title = "Showcase " + std::to_string(i);
        f.showcases->push_back(s);
    }
    network->setCurationResponse(f);
    auto view = show();
    const auto cards = [&] { return view->findChildren<LargeShowcaseCellView *>().size(); };
    // 3 columns; rows within a screen below the first: at most 3 rows of 3.
    EXPECT_GE(cards(), 3);
    EXPECT_LE(cards(), 9);
    QScrollBar *bar = view->scrollView().verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    drainMainThread();
    // Halfway down there are rows to keep both above and below the visible ones, so the limit
    // doubles from three rows of three to six.
    EXPECT_LE(cards(), 18);
    // A dropped card takes its glow along at once: scrolled from outside any event handler, where no deferred
    // deletion runs, no glow is left behind.
    EXPECT_EQ(view->findChildren<GlowBackdrop *>().size(), cards());
    bar->setValue(bar->maximum());
    drainMainThread();
    // Deferred deletions do not run by themselves while the test is outside an event loop, so they
    // are carried out here before the cards are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(cards(), 18);
    // At the end of the list the last of the 200 cells must exist and the first must be gone, so
    // cells are dropped as well as added.
    EXPECT_TRUE(view->grid()->cell(featuredSection, 199));
    EXPECT_FALSE(view->grid()->cell(featuredSection, 0));
}

TEST_F(DiscoveryFeed, TheDailyCardBlursItsPictureOnce)
{
    service.on("GET", "/pictures/daily.png", pictureReply);
    network->setCurationResponse(feed());
    auto view = show();
    DailyShowcaseCard *daily = view->dailyCard();
    ASSERT_TRUE(daily);
    ASSERT_TRUE(waitFor([&] { return daily->blurs() == 1; }));
    // The blurred copy is kept in device pixels: with a height of 520 points and a ratio of 2 it
    // is 1040 pixels high.
    EXPECT_EQ(daily->blurredCopy().size(), daily->size() * daily->devicePixelRatio());
    EXPECT_EQ(daily->height(), 520);
    // repaint() draws immediately, so these are five real paints, and the blur count must stay at
    // 1 because they reuse the finished copy.
    for (int i = 0; i < 5; ++i)
        daily->repaint();
    drainMainThread();
    EXPECT_EQ(daily->blurs(), 1);
}

TEST_F(DiscoveryFeed, AShowcaseWithoutIdOpensNothing)
{
    Curation::Global f = feed();
    f.showcases->front().micro.id.reset();
    f.dailyShowcase->micro.id.reset();
    network->setCurationResponse(f);
    auto view = show();
    // The view sorts its showcases, so the one at the front of the feed need not be in cell 0. It
    // is found by its missing id instead.
    for (int i = 0; i < 3; ++i)
        if (featuredCell(*view, i)->showcaseCard().showcase().id == std::nullopt)
            click(featuredCell(*view, i));
    click(view->dailyCard());
    drainMainThread();
    for (const auto &r : service.requests())
        EXPECT_EQ(r.path.rfind("/showcase/", 0), std::string::npos) << r.path;
}

TEST_F(DiscoveryFeed, TheShowcaseGridOpensItsCardsAndHandsThemAllowEdit)
{
    Curation::Global f = feed();
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    // No delete is needed, because setWidget() hands the grid to the scroll area, which destroys
    // it.
    auto *grid = new ShowcaseGrid(*f.showcases, true, *network);
    scroll.setWidget(grid);
    scroll.resize(1000, 600); // 874 inside the padding: two columns
    scroll.show();
    drainMainThread();
    // Columns are at least 360 points wide: 874 points hold two of them, while three would take
    // 1080 before any spacing.
    EXPECT_EQ(grid->grid().placement().columns.count, 2);
    auto *cell = qobject_cast<ShowcaseCell *>(grid->grid().cell(0, 2));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->showcaseCard().allowEdit());
    EXPECT_TRUE(cell->showcaseCard().isSaved()); // Granary Mews is saved
    EXPECT_FALSE(qobject_cast<ShowcaseCell *>(grid->grid().cell(0, 1))->showcaseCard().isSaved()); // absent
    click(cell);
    EXPECT_TRUE(waitFor([&] { return !service.requestsTo("/showcase/9A8B7C6D-5E4F-4031-9213-243546576879").empty(); }));

    // With an empty list the grid still has its one section, merely without cells, so reading
    // sections[0] is valid.
    ShowcaseGrid empty({}, false, *network);
    empty.resize(800, 10);
    drainMainThread();
    EXPECT_EQ(empty.grid().placement().sections[0].cells.size(), 0u);
}
