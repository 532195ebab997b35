/*
 * Drives a Network and an Engine against a local TestService and checks what the user would see:
 * notifications, the base view mode, pushed pages and the loading flag. The fixture puts the
 * service's address into a temporary settings file, and the tests then inspect the requests that
 * service received. Results come back through callbacks or engine state, often on a later turn of
 * the event loop, so tests wait or pump events before checking. Tests of preview mode or of an
 * unusable address build another Network beside the fixture's, and set the environment before
 * constructing it.
 */
#include "tests/service/account/MemorySecretStore.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestService.h"
#include "tests/support/TransportIdle.h"

#include "session/Engine.h"
#include "session/Network.h"

#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A failed open is recorded without stopping the test, so a missing resource yields an empty
// string as the feed body, and the later checks fail as well.
std::string sampleFeed()
{
    QFile file(QStringLiteral(":/samples/CurationResponse.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// A diagnostics source a test can make emit.
class ScriptedDiagnostics : public DiagnosticsSource {
public:
    // Raises the inherited signal on the caller's thread, which lets a test decide when
    // diagnostics arrive instead of waiting for the platform.
    void emitPayloads(const QList<DiagnosticPayload> &payloads) { Q_EMIT payloadsReceived(payloads); }
};

class NetworkSession : public ::testing::Test {
protected:
    NetworkSession()
    {
        // Clears values inherited from the shell, and also those left by a preview test whose
        // failed ASSERT returned before its own qunsetenv. The settings file then decides the
        // address.
        qunsetenv("PELMOX_BASE_URL");
        qunsetenv("PELMOX_PREVIEW");
        settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
        auto source = std::make_unique<ScriptedDiagnostics>();
        // The pointer is taken before the move, since source is null afterwards. Network owns the
        // object from then on, so diagnostics may be used only while network keeps it.
        diagnostics = source.get();
        network = std::make_unique<Network>(settings, std::move(source), &secrets);
        // The factory hands back no position source, so showing the map in a test does not depend
        // on the location service of the machine.
        network->setPositionSourceFactory([](QObject *) { return nullptr; });
        // Building the engine on the network links the two: what the tests call on network shows
        // up as state of this engine.
        engine = std::make_unique<Engine>(network.get());
    }
    // The session registers the device as it starts; no test ends with that request open.
    void TearDown() override { EXPECT_TRUE(waitForIdleTransport()); }

    // Waits up to two seconds and ignores whether the wait succeeded: on a timeout the returned
    // optional is empty, so callers must assert on it before reading it.
    std::optional<NotificationItem> shownNotification()
    {
        waitFor([&] { return engine->notification().has_value(); }, 2000);
        return engine->notification();
    }

    // Declaration order matters. settings takes its path from dir, and members are destroyed in
    // reverse, so engine goes before the network it points at, and network before the settings,
    // secrets and service it was given.
    TestService service;
    MemorySecretStore secrets;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    ScriptedDiagnostics *diagnostics = nullptr;
    std::unique_ptr<Network> network;
    std::unique_ptr<Engine> engine;
};

} // namespace

TEST_F(NetworkSession, SuppliesTheServiceConfiguration)
{
    EXPECT_EQ(network->baseURL(), service.baseURL());
    // The keychain server is the bare host of the base URL, without scheme or port. Stored tokens
    // are looked up under this name together with the account below.
    EXPECT_EQ(network->keychainServer(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(network->authTokenAccount(), QStringLiteral("com.pelmox.pelmox.authToken"));
    EXPECT_EQ(network->debugLevel(), OrvDebugLevel::production);
}

// The user is told in plain words; the setting is for whoever set the program up (standard error).
TEST_F(NetworkSession, WithoutAUsableOriginCallsFailInPlainWords)
{
    SettingsStore refused(dir.filePath(QStringLiteral("refused.json")));
    // A plain http address on a remote host is not accepted as an origin, so baseURL() comes back
    // empty although the setting has a value.
    refused.setValue(QStringLiteral("service/baseURL"), "http://api.example.com");
    Network offline(refused, nullptr, &secrets);
    Engine offlineEngine(&offline);
    EXPECT_EQ(offline.baseURL(), QString());
    offline.fetchCuration(true);
    ASSERT_TRUE(waitFor([&] { return offlineEngine.notification().has_value(); }));
    EXPECT_EQ(offlineEngine.notification()->headline, QStringLiteral("Networking Error"));
    EXPECT_EQ(offlineEngine.notification()->message,
              QStringLiteral("Pelmox is not connected to a service, so this is not available."));
    // A call refused before any request must not leave the loading indicator up, because no answer
    // will arrive to take it down.
    EXPECT_FALSE(offlineEngine.loadIndefinite());
    EXPECT_TRUE(service.requestsTo("/curation").empty());
}

// Preview mode shows sample records: an address in the environment or the settings sends it nowhere.
TEST_F(NetworkSession, PreviewModeAsksNoServiceWhateverAddressIsSet)
{
    // The environment and the settings both hold a working address here, so an empty baseURL() can
    // come only from preview mode.
    qputenv("PELMOX_PREVIEW", "1");
    qputenv("PELMOX_BASE_URL", service.baseURL().toUtf8());
    Network preview(settings, nullptr, &secrets);
    Engine previewEngine(&preview);
    EXPECT_EQ(preview.baseURL(), QString());
    Showcase::Micro showcase;
    showcase.id = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    showcase.title = "Harbour Loft";
    // Stays empty if the callback is not called. The check below accepts that as well as an
    // outcome of false; what it rules out is a reported save.
    std::optional<bool> saved;
    // Saving needs the service, so this call is the one that leads to the notification. Fetching a
    // user opens a sample page in preview mode, as the next test shows.
    preview.toggleSavedShowcase(showcase, [&](bool outcome) { saved = outcome; });
    preview.fetchUser(*showcase.id);
    ASSERT_TRUE(waitFor([&] { return previewEngine.notification().has_value(); }));
    EXPECT_EQ(previewEngine.notification()->message,
              QStringLiteral("Preview mode shows sample content only: this needs the Pelmox service."));
    // Lets work still queued on the main thread run before the requests are counted, so that a
    // late one is not missed.
    drainMainThread();
    qunsetenv("PELMOX_PREVIEW");
    qunsetenv("PELMOX_BASE_URL");
    EXPECT_FALSE(saved.value_or(false));
    // The fixture's own network is not in preview mode and registers the device with this same
    // service, so that one path is allowed.
    for (const auto &request : service.requests())
        EXPECT_EQ(request.path, "/v1/notify/update") << "sent " << request.method << " " << request.path;
}

// Preview mode answers searches from the sample records and opens the sample pages, so no control ends in
// nothing.
TEST_F(NetworkSession, PreviewModeSearchesAndOpensTheSampleRecords)
{
    qputenv("PELMOX_PREVIEW", "1");
    Network preview(settings, nullptr, &secrets);
    Engine previewEngine(&preview);
    // Answers are stored in order of arrival, and the checks below index them in order of asking.
    // They therefore also require that searches are answered in turn.
    std::vector<std::vector<std::string>> answers;
    for (const char *query : {"LOFT", "halden", "kitchen", "no such place"})
        preview.searchShowcases(QString::fromLatin1(query), [&](std::vector<SearchResult> hits) {
            std::vector<std::string> titles;
            for (const SearchResult &hit : hits)
                titles.push_back(title(hit));
            answers.push_back(titles);
        });
    ASSERT_TRUE(waitFor([&] { return answers.size() == 4; }));
    EXPECT_EQ(answers[0], std::vector<std::string>{"Aspen Loft"}) << "showcases, any case";
    EXPECT_EQ(answers[1], std::vector<std::string>{"Halden & Roe"}) << "businesses";
    EXPECT_EQ(answers[2], std::vector<std::string>{"Kitchen"}) << "tour stops";
    EXPECT_TRUE(answers[3].empty());

    // A random id is enough, since preview mode opens its sample page whatever id is asked for.
    const Uuid someone = Uuid::random();
    preview.fetchBusiness(someone);
    ASSERT_TRUE(waitFor([&] { return previewEngine.navigationViewMode() != nullptr; }));
    // The pointer reaches into the page on show, so its loader is read before fetchUser puts
    // another page in its place.
    const auto *business = std::get_if<NavigationViewMode::BusinessView>(&previewEngine.navigationViewMode()->page());
    ASSERT_NE(business, nullptr);
    EXPECT_TRUE(business->loader->value().has_value());
    preview.fetchUser(someone);
    // The business page is still up at this point, so waiting for a page to exist would end at
    // once. The wait has to look at the kind of page.
    ASSERT_TRUE(waitFor([&] {
        return std::holds_alternative<NavigationViewMode::UserView>(previewEngine.navigationViewMode()->page());
    }));
    EXPECT_TRUE(std::get<NavigationViewMode::UserView>(previewEngine.navigationViewMode()->page()).loader->value());
    EXPECT_FALSE(previewEngine.notification());
    qunsetenv("PELMOX_PREVIEW");
    for (const auto &request : service.requests())
        EXPECT_EQ(request.path, "/v1/notify/update") << "sent " << request.method << " " << request.path;
}

TEST_F(NetworkSession, OnlyProductionFailuresReachTheUser)
{
    // The network runs at the production level, as the first test checks, so a failure marked
    // internalBeta is dropped.
    network->handleNetworkError(QStringLiteral("quiet"), OrvDebugLevel::internalBeta);
    // A notification may be delivered on a later turn. Without this the check for none could pass
    // simply because it came too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(engine->notification());
    // A failure without a message still has to tell the user something, so the text falls back to
    // "Unknown Error".
    network->handleNetworkError(std::nullopt, OrvDebugLevel::production);
    const auto shown = shownNotification();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, QStringLiteral("Unknown Error"));
    EXPECT_EQ(shown->iconImage, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(shown->notificationType, NotificationItem::NotificationType::error);
}

TEST_F(NetworkSession, FetchCurationLoadsOnceAndAlwaysReturnsHome)
{
    service.on("GET", "/curation", TestService::Reply::json(sampleFeed()));
    // Starts away from the home view, so that finding the curation view afterwards proves the
    // fetch moved there.
    engine->setBaseViewMode(BaseViewMode::main(MainViewMode::personal));
    int completions = 0;
    // With false a stored feed is good enough; with true the service is asked again even when one
    // is stored. Nothing is stored yet, so this first call sends a request.
    network->fetchCuration(false, [&](const Curation::Global &) { ++completions; });
    ASSERT_TRUE(waitFor([&] { return network->curationResponse().has_value(); }));
    EXPECT_EQ(completions, 1);
    // The feed is stored and the completion has run by now, but the change of view may still be
    // queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(engine->baseViewMode(), BaseViewMode::main(MainViewMode::curation));
    EXPECT_FALSE(engine->loadIndefinite());

    engine->setBaseViewMode(BaseViewMode::main(MainViewMode::map));
    network->fetchCuration(false, [&](const Curation::Global &) { ++completions; });
    EXPECT_TRUE(waitFor([&] { return engine->baseViewMode() == BaseViewMode::main(MainViewMode::curation); }));
    const auto feeds = service.requestsTo("/curation");
    EXPECT_EQ(feeds.size(), 1u); // a stored feed is reused
    // Still 1 after two calls: the completion does not run for a reused feed, so a caller cannot
    // count on it when passing false.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine->baseViewMode(), BaseViewMode::main(MainViewMode::curation));
    EXPECT_FALSE(feeds[0].hasHeader("Authorization"));
}

TEST_F(NetworkSession, FailedFeedClearsTheLoadingFlag)
{
    service.on("GET", "/curation", TestService::Reply::json("{}", 500));
    // The capture must be in place before the fetch, because the printed error line is what shows
    // that the answer has been handled.
    StdoutCapture output;
    network->fetchCuration(true);
    // The indicator went up before the answer came; the failure must bring it down.
    ASSERT_TRUE(waitFor([&] { return output.text().find("dataTask Error: ") != std::string::npos; }));
    // Waited for separately, since the flag may drop on a later turn than the one that prints the
    // error.
    EXPECT_TRUE(waitFor([&] { return !engine->loadIndefinite(); }));
    EXPECT_FALSE(network->curationResponse());
    // One request in all: a failed feed is not retried on its own.
    EXPECT_EQ(service.requestsTo("/curation").size(), 1u);
}

TEST_F(NetworkSession, FetchCurationTellsItsCallerEveryFailure)
{
    // A failed request, a missing service origin and preview mode each end in failed, never in silence.
    service.on("GET", "/curation", TestService::Reply::json("{}", 500));
    int failures = 0;
    int completions = 0;
    // Takes the Network as a parameter so that three differently configured ones add to the same
    // two counters.
    const auto fetch = [&](Network &n) {
        n.fetchCuration(
            true, [&](const Curation::Global &) { ++completions; }, [&] { ++failures; });
    };
    fetch(*network);
    ASSERT_TRUE(waitFor([&] { return failures == 1; }));

    SettingsStore unset(dir.filePath(QStringLiteral("unset.json")));
    Network offline(unset, nullptr, &secrets);
    // Without an origin there is no answer to wait for, so failed runs before fetchCuration
    // returns and the count is checked straight away. The preview case below works the same way.
    fetch(offline);
    EXPECT_EQ(failures, 2);

    qputenv("PELMOX_PREVIEW", "1");
    Network preview(settings, nullptr, &secrets);
    fetch(preview);
    qunsetenv("PELMOX_PREVIEW");
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(completions, 0);
    // Only the first of the three fetches reached the service.
    EXPECT_EQ(service.requestsTo("/curation").size(), 1u);
}

TEST_F(NetworkSession, AFeedShowsWhatReadsAndTellsWhatDoesNot)
{
    // The sample feed with one of its showcases broken (no title) and its news not a list.
    Json feed = Json::parse(sampleFeed());
    // The entry at index 1 is broken below, so the sample must hold at least two. With fewer,
    // indexing would not hit a real showcase.
    ASSERT_GE(feed["showcases"].size(), 2u);
    const std::size_t showcases = feed["showcases"].size();
    feed["showcases"][1]["micro"].erase("title");
    feed["news"] = "not a list";
    service.on("GET", "/curation", TestService::Reply::json(feed.dump()));
    std::optional<Curation::Global> completed;
    bool failed = false;
    network->fetchCuration(
        true, [&](const Curation::Global &shown) { completed = shown; }, [&] { failed = true; });
    // Either outcome ends the wait, so a feed that fails outright is reported at once instead of
    // after a timeout.
    ASSERT_TRUE(waitFor([&] { return completed || failed; }));
    ASSERT_TRUE(completed);
    ASSERT_TRUE(network->curationResponse());
    ASSERT_TRUE(network->curationResponse()->showcases);
    // Only the broken entry is dropped and its neighbours stay, whereas news, which is no list, is
    // left out as a whole.
    EXPECT_EQ(network->curationResponse()->showcases->size(), showcases - 1);
    EXPECT_FALSE(network->curationResponse()->news);
    EXPECT_TRUE(network->curationResponse()->businesses);
    const auto shown = shownNotification();
    ASSERT_TRUE(shown);
    // The count adds one showcase without a title and the unreadable news, which counts as one
    // item: 1 + 1 = 2.
    EXPECT_EQ(shown->message, QStringLiteral("2 items of the home feed could not be read and are not shown."));

    // A reply that is no feed at all still fails.
    service.on("GET", "/curation", TestService::Reply::json("[1, 2]"));
    // The value from the first fetch has to go, or the wait below would end before the second
    // reply arrived.
    completed.reset();
    network->fetchCuration(
        true, [&](const Curation::Global &shown) { completed = shown; }, [&] { failed = true; });
    ASSERT_TRUE(waitFor([&] { return completed || failed; }));
    EXPECT_TRUE(failed);
}

TEST_F(NetworkSession, PreviewModeOpensTheSampleBusinessPagesWithoutARequest)
{
    qputenv("PELMOX_PREVIEW", "1");
    Network preview(settings, nullptr, &secrets);
    Engine shown(&preview);
    // Gives the display name on the pushed business page. The result is empty when no page appears
    // in time, when the page is of another kind, or when its loader holds no value, and each of
    // these fails the comparison.
    const auto pushedBusiness = [&]() -> std::optional<std::string> {
        if (!waitFor([&] { return shown.navigationViewMode() != nullptr; }))
            return std::nullopt;
        return std::visit(
            [](const auto &page) -> std::optional<std::string> {
                using Page = std::decay_t<decltype(page)>;
                // The branch is chosen at compile time, so page kinds without such a loader still
                // compile and fall through to the empty result.
                if constexpr (std::is_same_v<
                                  Page,
                                  NavigationViewMode::
                                      BusinessView> || std::is_same_v<Page, NavigationViewMode::BusinessViewPersonal>) {
                    if (page.loader->value())
                        return page.loader->value()->micro.displayName;
                }
                return std::nullopt;
            },
            shown.navigationViewMode()->page());
    };
    preview.fetchBusiness(Uuid::random());
    EXPECT_EQ(pushedBusiness(), "Halden & Roe") << "the business page";
    EXPECT_TRUE(std::holds_alternative<NavigationViewMode::BusinessView>(shown.navigationViewMode()->page()));
    // Removes the first page, so that the next wait cannot be satisfied by it.
    shown.setNavigationView(nullptr);
    preview.fetchPrivateBusiness(Uuid::random());
    EXPECT_EQ(pushedBusiness(), "Halden & Roe") << "the business's own dashboard";
    EXPECT_TRUE(std::holds_alternative<NavigationViewMode::BusinessViewPersonal>(shown.navigationViewMode()->page()));
    qunsetenv("PELMOX_PREVIEW");
    EXPECT_FALSE(shown.notification()) << "no failure shown";
    for (const auto &request : service.requests())
        EXPECT_FALSE(request.target.starts_with("/business")) << request.target;
}

TEST_F(NetworkSession, PersonalTabShowsSignedInOrNot)
{
    // Signed out, the tab offers to sign in: no refusal.
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn);
        network->setUser(signedIn ? std::optional(User::Personal{}) : std::nullopt);
        // Going to the map first makes each round a real change. The second round would otherwise
        // start on the personal view left by the first.
        network->showMapView();
        QCoreApplication::processEvents();
        EXPECT_EQ(engine->baseViewMode(), BaseViewMode::main(MainViewMode::map));
        network->showPersonalView();
        QCoreApplication::processEvents();
        EXPECT_EQ(engine->baseViewMode(), BaseViewMode::main(MainViewMode::personal));
        EXPECT_FALSE(engine->notification());
    }
}

TEST_F(NetworkSession, LeavingTheSignInScreenReturnsToTheMainViewShownBefore)
{
    const BaseViewMode signIn = BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login));
    // before is the view when sign-in opens, and back is the one expected after leaving. They
    // differ only for the loading view, which is not a place to return to, so the home feed takes
    // its place.
    struct Case {
        const char *what;
        BaseViewMode before;
        BaseViewMode back;
    };
    const Case cases[] = {
        {"map", BaseViewMode::main(MainViewMode::map), BaseViewMode::main(MainViewMode::map)},
        {"profile", BaseViewMode::main(MainViewMode::personal), BaseViewMode::main(MainViewMode::personal)},
        {"loading: the home feed", BaseViewMode::loading(), BaseViewMode::main(MainViewMode::curation)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine->setBaseViewMode(c.before);
        network->showSignIn();
        EXPECT_EQ(engine->baseViewMode(), signIn);
        // The screen's own modes keep the way back.
        engine->setBaseViewMode(BaseViewMode::onboarding(OnboardMode::auth(AuthMode::register_)));
        // Asking for sign-in while the register screen is up must not record that screen as the
        // place to return to. Otherwise leaveSignIn would lead back into onboarding.
        network->showSignIn();
        network->leaveSignIn();
        EXPECT_EQ(engine->baseViewMode(), c.back);
    }

    // Signing out leads to the sign-in screen, and back to where the user was, signed out.
    network->setUser(User::Personal{});
    engine->setBaseViewMode(BaseViewMode::main(MainViewMode::map));
    network->signOut();
    // Unlike showSignIn, which changes the view before it returns, signing out may finish on a
    // later turn.
    ASSERT_TRUE(waitFor([&] { return engine->baseViewMode() == signIn; }));
    network->leaveSignIn();
    EXPECT_EQ(engine->baseViewMode(), BaseViewMode::main(MainViewMode::map));
    EXPECT_FALSE(network->personal());
}

TEST_F(NetworkSession, DiagnosticPayloadsArePostedUnchangedWithoutToken)
{
    service.on("POST", "/v1/stat/diagnostic", TestService::Reply::json("{}"));
    std::string printed;
    {
        StdoutCapture capture;
        diagnostics->emitPayloads({{QStringLiteral("hang report"), QByteArrayLiteral(R"({"hang":{"ms":4200}})")},
                                   {QStringLiteral("crash report"), QByteArrayLiteral(R"({"crash":1})")}});
        // True once the text between the quotes occurs at two places. With no match both searches
        // give npos, and with a single match both give the same position, so the two differ only
        // from the second posted payload on.
        waitFor([&] {
            // Copied out on each poll, because the checks below run after the capture is gone.
            printed = capture.text();
            return printed.find("\ntrue\n") != printed.rfind("\ntrue\n");
        });
    }
    EXPECT_NE(printed.find("received metric payload: hang report"), std::string::npos) << printed;
    EXPECT_NE(printed.find("received metric payload: crash report"), std::string::npos) << printed;
    const auto requests = service.requestsTo("/v1/stat/diagnostic");
    ASSERT_EQ(requests.size(), 2u);
    // The two bodies differ, so the set keeps both, and comparing sets takes arrival order out of
    // the check. Bodies are compared as raw text, so even a change of spacing would fail.
    std::set<std::string> bodies;
    for (const auto &r : requests) { // the two posts may reach the service in either order
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_FALSE(r.hasHeader("Authorization"));
        bodies.insert(r.body);
    }
    EXPECT_EQ(bodies, (std::set<std::string>{R"({"hang":{"ms":4200}})", R"({"crash":1})"}));
}
