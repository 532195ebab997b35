/*
 * Drives an Engine directly and checks its base view, navigation history, sharing and transient
 * state, along with the equality and titles of the view mode values. Several tests pass a null
 * network, since navigation and sharing work without one. Those that need a location, an active
 * business or a loaded feed pair the engine with a Network and read the result from that side.
 * Most results are there as soon as the call returns; the reported position and the share sheet
 * arrive only once the event loop runs.
 */
#include "tests/session/FixedPositionSource.h"
#include "tests/support/QtWait.h"

#include "session/Engine.h"
#include "session/Network.h"

#include <QSignalSpy>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Wraps a page in a shared pointer, so a test can later check that it got back the same object and
// not just equal content.
std::shared_ptr<NavigationViewMode> page(NavigationViewMode::Page p)
{
    return std::make_shared<NavigationViewMode>(std::move(p));
}

// Builds a user with just the name fields set. Either name may be absent, which the title cases
// below rely on.
User::Micro userMicro(std::optional<std::string> first, std::optional<std::string> last, std::string username)
{
    User::Micro m;
    m.username = std::move(username);
    m.firstName = std::move(first);
    m.lastName = std::move(last);
    return m;
}

} // namespace

TEST(Engine, StartsOnTheHomeFeedWithSingleEntries)
{
    Network network;
    Engine engine(&network);
    EXPECT_EQ(engine.baseViewMode(), BaseViewMode::main(MainViewMode::curation));
    // The starting base view is itself the first history entry, so later counts are one higher
    // than the number of pushes.
    EXPECT_EQ(engine.navigationHistory().values.size(), 1u);
    EXPECT_FALSE(engine.navigationView());
    // Constructing the engine is enough to register it with the network; no separate call is made.
    EXPECT_EQ(network.engine(), &engine);
    EXPECT_TRUE(engine.isMainView());
    EXPECT_TRUE(engine.isNotOnboarding());
    EXPECT_FALSE(network.locationManager());
}

TEST(Engine, BaseChangeClosesPageAndPushesEvenWhenEqual)
{
    Engine engine(nullptr);
    QSignalSpy changes(&engine, &InterfaceEngine::changed);
    engine.pushPage(NavigationViewMode(NavigationViewMode::None{}));
    EXPECT_EQ(changes.count(), 1);
    changes.clear();

    // The base is already the home feed, yet the call still closes the page and adds an entry.
    engine.setBaseViewMode(BaseViewMode::main(MainViewMode::curation));
    EXPECT_EQ(changes.count(), 2); // the page closing fires twice
    EXPECT_FALSE(engine.navigationView());
    // One starting entry, one for the page and one for the base change, though that base equals
    // the first.
    EXPECT_EQ(engine.navigationHistory().values.size(), 3u);
    // Loading is neither a main view nor onboarding, so the two predicates are not opposites of
    // each other.
    engine.setBaseViewMode(BaseViewMode::loading());
    EXPECT_TRUE(engine.isNotOnboarding());
    EXPECT_FALSE(engine.isMainView());
    engine.setBaseViewMode(BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login)));
    EXPECT_FALSE(engine.isNotOnboarding());
}

TEST(Engine, SamePageTwiceGivesTwoEntriesAndBackShowsTheFirst)
{
    Engine engine(nullptr);
    // Two separate objects with identical content: a history that dropped equal neighbours would
    // end with two entries here, not three.
    auto first = page(NavigationViewMode::Markdown{QStringLiteral("# A"), QStringLiteral("A"), std::nullopt});
    auto second = page(NavigationViewMode::Markdown{QStringLiteral("# A"), QStringLiteral("A"), std::nullopt});
    engine.setNavigationView(first);
    engine.setNavigationView(second);
    EXPECT_EQ(engine.navigationHistory().values.size(), 3u);
    engine.navigateBack(); // markdown pages show a header: step back
    // The pointers are compared, so this holds only if the first object itself returns, not its
    // equal twin.
    EXPECT_EQ(engine.navigationView(), first);

    // The spy starts after the navigation above, so it counts nothing but the direct assignment to
    // the history, which must stay silent.
    QSignalSpy changes(&engine, &InterfaceEngine::changed);
    engine.navigationHistory() = History<NavigationPage>(nullptr);
    EXPECT_EQ(changes.count(), 0);
}

TEST(Engine, NavigationKeepsEveryPageWhileTransientStateChurns)
{
    Engine engine(nullptr);
    for (int i = 0; i < 500; ++i) {
        // Clearing the toast and the notification between pushes must neither add history entries
        // nor drop any.
        engine.setToast(std::nullopt);
        engine.setNotification(std::nullopt);
        engine.pushPage(
            NavigationViewMode(NavigationViewMode::Markdown{QString::number(i), std::nullopt, std::nullopt}));
    }
    int steps = 0;
    // Walks the history itself and stops when it can go no further. With the starting entry and
    // 500 pages there are 501 entries, hence 500 steps back.
    while (engine.navigationHistory().goBack())
        ++steps;
    EXPECT_EQ(steps, 500);
}

TEST(EngineViewModes, EqualityAndHashing)
{
    const auto map = BaseViewMode::main(MainViewMode::map);
    EXPECT_EQ(map, BaseViewMode::main(MainViewMode::map));
    EXPECT_NE(map, BaseViewMode::main(MainViewMode::personal));
    // The values differ only in the nested onboarding mode, so equality has to look inside the
    // outer kind. The next check goes one level deeper, to the auth mode.
    EXPECT_NE(BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login)),
              BaseViewMode::onboarding(OnboardMode::onboarding()));
    EXPECT_NE(BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login)),
              BaseViewMode::onboarding(OnboardMode::auth(AuthMode::register_)));
    EXPECT_EQ(BaseViewMode::loading(), BaseViewMode::loading());
    // Equal values must give equal hashes for use as keys in hashed containers. Unequal values are
    // not checked, because they may collide.
    EXPECT_EQ(std::hash<BaseViewMode>()(map), std::hash<BaseViewMode>()(BaseViewMode::main(MainViewMode::map)));
    EXPECT_EQ(std::hash<BaseViewMode>()(BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login))),
              std::hash<BaseViewMode>()(BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login))));
}

TEST(EngineViewModes, HeadersTitlesAndSubtitles)
{
    using N = NavigationViewMode;
    // The loaders are shared with the pages built from them. Emptying them here gives the first
    // table pages without data; filling the same loaders later covers the loaded state.
    auto showcaseLoader = std::make_shared<NetworkLoader<Showcase::Global>>(Showcase::Global{});
    showcaseLoader->setValue(std::nullopt);
    auto userLoader = std::make_shared<NetworkLoader<User::Global>>(User::Global{});
    userLoader->setValue(std::nullopt);
    auto businessLoader = std::make_shared<NetworkLoader<Business::Personal>>(Business::Personal{});
    businessLoader->setValue(std::nullopt);

    User::Personal me;
    // With no last name the joining space remains, so the expected title is "Ada " with a trailing
    // blank. A user that has not loaded gives just " ".
    me.micro = userMicro("Ada", std::nullopt, "ada");

    // An absent title and an empty one are different results: the business edit page expects none,
    // while the user edit page expects an empty string.
    struct Case {
        const char *name;
        N::Page page;
        bool header;
        std::optional<QString> title;
        std::optional<QString> subtitle;
    };
    const std::optional<QString> none;
    const Case before[] = {
        {"showcase, not loaded", N::ShowcaseView{showcaseLoader}, false, none, none},
        {"user, not loaded", N::UserView{userLoader}, true, QStringLiteral(" "), none},
        {"user edit", N::UserEdit{me}, false, QStringLiteral(""), QStringLiteral("ada")},
        {"own profile", N::UserViewPersonal{me}, true, QStringLiteral("Ada "), QStringLiteral("ada")},
        {"dashboard", N::BusinessViewPersonal{businessLoader}, true, QStringLiteral("Business Manager"), none},
        {"business edit", N::BusinessEdit{businessLoader}, false, none, none},
        {"create business", N::BusinessCreate{}, false, QStringLiteral("Create Business"), none},
        {"markdown", N::Markdown{QStringLiteral("# x"), QStringLiteral("News"), std::nullopt}, true,
         QStringLiteral("News"), none},
        {"none", N::None{}, false, none, none},
    };
    for (const auto &c : before) {
        const N mode(c.page);
        EXPECT_EQ(mode.showsHeader(), c.header) << c.name;
        // Compared with the header column on purpose: in these cases a page steps back in history
        // exactly when it shows a header.
        EXPECT_EQ(mode.stepsBackInHistory(), c.header) << c.name;
        EXPECT_EQ(mode.title(), c.title) << c.name;
        EXPECT_EQ(mode.subtitle(), c.subtitle) << c.name;
    }

    Showcase::Global showcase;
    showcase.micro.title = "Loft";
    showcase.micro.business.displayName = "Acme";
    // Replaces the empty value in the loader that the showcase page reads, so titles come from the
    // data from here on.
    showcaseLoader->setValue(showcase);
    User::Global other;
    other.micro = userMicro("Grace", "Hopper", "grace");
    userLoader->setValue(other);
    Business::Personal business;
    business.micro.displayName = "Acme";
    business.micro.legalName = "Acme Ltd";
    businessLoader->setValue(business);

    EXPECT_EQ(N(N::ShowcaseView{showcaseLoader}).title(), QStringLiteral("Loft"));
    EXPECT_EQ(N(N::ShowcaseView{showcaseLoader}).subtitle(), QStringLiteral("Acme"));
    EXPECT_EQ(N(N::UserView{userLoader}).title(), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(N(N::UserView{userLoader}).subtitle(), QStringLiteral("grace"));
    // The dashboard title stays fixed whether or not the business has loaded; only its subtitle
    // follows the data.
    EXPECT_EQ(N(N::BusinessViewPersonal{businessLoader}).title(), QStringLiteral("Business Manager"));
    EXPECT_EQ(N(N::BusinessViewPersonal{businessLoader}).subtitle(), QStringLiteral("Acme"));
    // The edit page shows the legal name, where the dashboard above shows the display name. The
    // two differ in the sample so that a mix-up fails.
    EXPECT_EQ(N(N::BusinessEdit{businessLoader}).subtitle(), QStringLiteral("Acme Ltd"));
}

TEST(Engine, MapTabAsksForLocationUntilOneIsKnown)
{
    Network network;
    int made = 0;
    // Counts how often a source is made. Each one gets the given parent, which owns it under Qt's
    // object rules.
    network.setPositionSourceFactory([&](QObject *parent) {
        ++made;
        return new FixedPositionSource(QGeoCoordinate(48.2, 16.37), parent);
    });
    Engine engine(&network);
    // Screens redraw on the announcement that comes before each change.
    std::vector<bool> knownWhenAnnounced;
    // Records at each announcement whether the coordinates were already known, so the order of
    // signal and change can be checked afterwards.
    QObject::connect(&network, &Network::changed,
                     [&] { knownWhenAnnounced.push_back(network.userCoordinates().has_value()); });
    engine.setBaseViewMode(BaseViewMode::main(MainViewMode::personal));
    // Choosing a main view other than the map must not create a source.
    EXPECT_EQ(made, 0);
    engine.setBaseViewMode(BaseViewMode::main(MainViewMode::map));
    EXPECT_EQ(made, 1);
    // The source reports through a zero-delay timer, so the position cannot be there until the
    // event loop has run.
    ASSERT_TRUE(waitFor([&] { return network.userCoordinates().has_value(); }));
    EXPECT_DOUBLE_EQ(network.userCoordinates()->latitude(), 48.2);
    EXPECT_GE(std::count(knownWhenAnnounced.begin(), knownWhenAnnounced.end(), false), 2)
        << "the new position source and the location that arrived are announced before they are kept";
    // A location is known by now, so choosing the map again must leave the count at one.
    engine.setBaseViewMode(BaseViewMode::main(MainViewMode::map));
    EXPECT_EQ(made, 1);
}

TEST(Engine, NoPositionSourceIsANormalState)
{
    Network network;
    // The factory may return null. It is set before the map is chosen, because that choice is what
    // asks for a source.
    network.setPositionSourceFactory([](QObject *) { return nullptr; });
    Engine engine(&network);
    engine.setBaseViewMode(BaseViewMode::main(MainViewMode::map));
    // The second choice repeats the request while there is still no location, so the missing
    // source has to be tolerated each time.
    engine.setBaseViewMode(BaseViewMode::main(MainViewMode::map));
    EXPECT_FALSE(network.userLocation());
    EXPECT_TRUE(engine.isMainView());
}

TEST(Engine, ShareIsPostedInCallOrder)
{
    Engine engine(nullptr);
    engine.share({ShareString{QStringLiteral("first")}});
    engine.share({});
    // Both calls have returned, but the sheet is set only when the posted work runs.
    EXPECT_FALSE(engine.shareSheet());
    QCoreApplication::processEvents();
    ASSERT_TRUE(engine.shareSheet());
    // The empty list was shared last and wins over "first". The sheet is present but holds no
    // items, which differs from having no sheet.
    EXPECT_TRUE(engine.shareSheet()->empty());
}

TEST(Engine, UserAtConstructionChoosesActiveBusiness)
{
    Network network;
    User::Personal user;
    BusinessTeamMember::Personal member;
    member.global.business.displayName = "Acme";
    // The user's only team, so its business is the one that must become active.
    user.businessTeams = std::vector{member};
    Engine engine(&network, nullptr, std::nullopt, std::nullopt, user);
    ASSERT_TRUE(network.activeBusiness());
    EXPECT_EQ(network.activeBusiness()->displayName, "Acme");
    EXPECT_EQ(engine.navigationHistory().values.size(), 1u); // no base view given: no preparation
}

TEST(Engine, PreviewModeLoadsTheSampleHomeFeedOnlyForAnExplicitHomeBase)
{
    // Only the value "1" together with an explicit home base loads the sample. Leaving the base
    // out does not count, though the engine then starts on the same view.
    struct Case {
        const char *preview;
        std::optional<BaseViewMode> base;
        bool loaded;
    };
    const Case cases[] = {
        {"1", BaseViewMode::main(MainViewMode::curation), true},
        {"1", std::nullopt, false},
        {"1", BaseViewMode::main(MainViewMode::map), false},
        {"true", BaseViewMode::main(MainViewMode::curation), false},
    };
    for (const auto &c : cases) {
        // Set before the network and the engine are built, so that both are constructed with the
        // value in place.
        qputenv("PELMOX_PREVIEW", c.preview);
        Network network;
        network.setPositionSourceFactory([](QObject *) { return nullptr; });
        Engine engine(&network, nullptr, c.base);
        // Checked without running the event loop, so the sample has to be in place when the
        // constructor returns.
        EXPECT_EQ(network.curationResponse().has_value(), c.loaded) << c.preview;
    }
    // The environment belongs to the whole process, so the variable must not stay set for the
    // tests that follow.
    qunsetenv("PELMOX_PREVIEW");
}

TEST(Engine, SignOutClearsUserScopedState)
{
    Engine engine(nullptr);
    // A page, an overlay and a toast are set first, so that the clearing has something to remove.
    // No modal is opened; it is only checked to be absent.
    engine.pushPage(NavigationViewMode(NavigationViewMode::BusinessCreate{}));
    engine.setOverlayView(
        std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::pdf, QUrl(QStringLiteral("https://x/y.pdf"))));
    engine.setToast(ToastType::toast(ToastItem{QStringLiteral("t"), {}, {}, [] {}, {}}));
    engine.clearUserScopedState();
    EXPECT_FALSE(engine.navigationView());
    EXPECT_FALSE(engine.overlayView());
    EXPECT_FALSE(engine.currentToast());
    EXPECT_FALSE(engine.modal());
}
