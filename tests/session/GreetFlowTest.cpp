/*
 * Runs the start of a session, sign-in and sign-out against a local test service, with secrets
 * kept in memory. The fixture registers replies, points the settings at the service and only then
 * builds the network and the engine. Each test starts a flow, waits for its visible end state, and
 * compares the requests the service logged. Tests with a table of cases build a new network and
 * engine for each row, so nothing carries over from one session to the next.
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

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Reads the sample feed from the compiled-in resources. A failed open is reported with EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::string feedJSON()
{
    QFile file(QStringLiteral(":/samples/CurationResponse.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// Makes a user with one team, so that signing in has a business to activate. The two flags decide
// whether the legal documents are still to be accepted.
User::Personal member(bool termsAccepted, bool privacyAccepted)
{
    User::Micro micro;
    micro.id = Uuid::random();
    micro.username = "ada";
    BusinessTeamMember::Personal team;
    team.global.id = Uuid::random();
    team.global.business.displayName = "Halden & Roe";
    team.global.user = micro;
    return User::Personal::make(micro, "ada@example.com", "tok", std::vector{team}, std::nullopt, std::nullopt,
                                std::nullopt, termsAccepted, privacyAccepted);
}

// One body serves both the terms and the privacy request.
const char *documentJSON =
    R"({"pdfURL":"https://x/t.pdf","webURL":"https://x/t","title":"Terms","effectiveDate":"2024-01-01"})";

class GreetFlow : public ::testing::Test {
protected:
    // Requests the flow sent on its own (device registration, documents) end before the test does.
    void TearDown() override { EXPECT_TRUE(waitForIdleTransport()); }

    GreetFlow()
    {
        // Cleared before the network is built, so that values from the surrounding environment
        // cannot affect the test.
        qunsetenv("PELMOX_BASE_URL");
        qunsetenv("PELMOX_PREVIEW");
        settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
        // Device registration is answered with an error, so no flow here may depend on it
        // succeeding.
        service.on("PUT", "/v1/notify/update", TestService::Reply::json("{}", 500));
        service.on("GET", "/curation", TestService::Reply::json(feedJSON()));
        service.on("GET", "/v1/compliance/terms", TestService::Reply::json(documentJSON));
        service.on("GET", "/v1/compliance/privacy", TestService::Reply::json(documentJSON));
        network = std::make_unique<Network>(settings, nullptr, &secrets);
        // Has to come before the map is chosen below, since that choice asks the factory for a
        // source.
        network->setPositionSourceFactory([](QObject *) { return nullptr; });
        engine = std::make_unique<Engine>(network.get());
        // Starts away from the home feed. The engine would otherwise already be there, and a check
        // that the flow leads to it would prove nothing.
        engine->setBaseViewMode(BaseViewMode::main(MainViewMode::map));
    }

    void storeToken(const QString &token)
    {
        // Items are keyed by host and account together, so the host must match the address of the
        // test service.
        secrets.items[{QStringLiteral("127.0.0.1"), QString::fromLatin1(Network::tokenAccount)}] = token;
    }

    // The paths asked for, in order, leaving out device registration. Qt sends a request again when the
    // connection closes before it read the reply, so a repeat straight after its first counts once.
    std::vector<std::string> paths() const
    {
        // Only neighbours are merged: two feed requests in a row count once, but feed, token, feed
        // stays three. Registration is skipped first, so it does not separate repeats.
        std::vector<std::string> out;
        for (const auto &r : service.requests())
            if (r.path != "/v1/notify/update" && (out.empty() || out.back() != r.path))
                out.push_back(r.path);
        return out;
    }

    // The paths asked for with all but the first sorted: the token check comes first, the rest in any order.
    static std::vector<std::string> afterTheFirstSorted(std::vector<std::string> paths)
    {
        // The check for an empty list is needed because stepping past the beginning of an empty
        // vector is undefined.
        if (!paths.empty())
            std::sort(paths.begin() + 1, paths.end());
        return paths;
    }

    // Members are destroyed in reverse order, so the engine goes before the network, and both go
    // before the settings, secrets and service they were built on. The directory must precede the
    // settings, whose file path comes from it.
    TestService service;
    MemorySecretStore secrets;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<Network> network;
    std::unique_ptr<Engine> engine;
};

} // namespace

TEST_F(GreetFlow, StartStates)
{
    // A case without a check leaves the token route alone, because with no token stored it must
    // not be asked.
    struct Case {
        const char *name;
        std::optional<QString> token;
        std::optional<TestService::Reply> check;
        std::vector<std::string> paths;
        bool signedIn;
    };
    const auto accepted = json_coding::encodeString(member(true, true));
    const auto pending = json_coding::encodeString(member(true, false));
    // One pending acceptance is enough to fetch both documents. A rejected check and an unanswered
    // one end alike: signed out, with the feed loaded.
    const Case cases[] = {
        // Signed in or not, the home feed loads.
        {"no token", std::nullopt, std::nullopt, {"/curation"}, false},
        {"valid token",
         QStringLiteral("tok"),
         TestService::Reply::json(accepted),
         {"/v1/auth/token", "/curation"},
         true},
        {"valid token, privacy pending",
         QStringLiteral("tok"),
         TestService::Reply::json(pending),
         {"/v1/auth/token", "/curation", "/v1/compliance/terms", "/v1/compliance/privacy"},
         true},
        {"rejected token",
         QStringLiteral("tok"),
         TestService::Reply::json(R"({"error":"expired"})", 401),
         {"/v1/auth/token", "/curation"},
         false},
        {"token check unanswered",
         QStringLiteral("tok"),
         TestService::Reply::dropped(),
         {"/v1/auth/token", "/curation"},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        secrets.items.clear();
        if (c.token)
            storeToken(*c.token);
        if (c.check)
            service.on("GET", "/v1/auth/token", *c.check);
        // The fixture's own network is not used here; it shares the settings and secrets but takes
        // no part in the flow.
        Network fresh(settings, nullptr, &secrets);
        fresh.setPositionSourceFactory([](QObject *) { return nullptr; });
        Engine freshEngine(&fresh);
        freshEngine.setBaseViewMode(BaseViewMode::main(MainViewMode::map));
        // Drops what was logged during setup, so that the comparison covers the flow alone.
        service.clearLog();

        fresh.startGreetFlow();
        // Both sides are sorted the same way. With privacy pending this gives the token check,
        // then the feed, privacy and terms, whatever order the last three were sent in.
        const auto expected = afterTheFirstSorted(c.paths);
        // Waits for the whole end state at once, since the replies may arrive in any order. The
        // separate checks below repeat its parts, so a timeout shows which one was not met.
        EXPECT_TRUE(waitFor([&] {
            return afterTheFirstSorted(paths()) == expected && (fresh.personal() != nullptr) == c.signedIn
                   && freshEngine.baseViewMode() == BaseViewMode::main(MainViewMode::curation)
                   && !freshEngine.loadIndefinite() && fresh.curationResponse()
                   && (!c.signedIn || fresh.activeBusiness());
        }));
        EXPECT_EQ(afterTheFirstSorted(paths()), expected);
        EXPECT_EQ(fresh.personal() != nullptr, c.signedIn);
        EXPECT_EQ(freshEngine.baseViewMode(), BaseViewMode::main(MainViewMode::curation));
        EXPECT_FALSE(freshEngine.loadIndefinite());
        EXPECT_TRUE(fresh.curationResponse());
        if (c.signedIn) {
            ASSERT_TRUE(fresh.activeBusiness());
            EXPECT_EQ(fresh.activeBusiness()->displayName, "Halden & Roe");
            const auto log = service.requests();
            const auto check = std::find_if(log.begin(), log.end(),
                                            [](const auto &r) { return r.path == "/v1/auth/token"; });
            // Stops the test before the iterator is read, as the end of the log must not be
            // dereferenced.
            ASSERT_NE(check, log.end());
            EXPECT_EQ(check->header("Authorization"), "Bearer tok");
        }
    }
}

// A link that arrives before the greet flow ends keeps its page, and the feed loads behind it: the way back
// from the page leads to the feed, not to its placeholder.
TEST_F(GreetFlow, DeepLinkKeepsItsPageOverTheFeedOnEveryPath)
{
    // The row without a token still registers a reply, but the request count at the end expects
    // that it is never asked for.
    struct Case {
        const char *name;
        bool token;
        TestService::Reply check;
        bool signedIn;
    };
    const Case cases[] = {
        {"no token", false, TestService::Reply::json("{}", 500), false},
        {"failed check", true, TestService::Reply::json("{}", 401), false},
        {"valid token", true, TestService::Reply::json(json_coding::encodeString(member(true, true))), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        secrets.items.clear();
        if (c.token)
            storeToken(QStringLiteral("tok"));
        service.on("GET", "/v1/auth/token", c.check);
        // A fresh session: the token is read once per session.
        Network fresh(settings, nullptr, &secrets);
        fresh.setPositionSourceFactory([](QObject *) { return nullptr; });
        Engine freshEngine(&fresh);
        service.clearLog();
        // Opens the page before the flow starts, as an early link would.
        freshEngine.pushPage(
            NavigationViewMode(NavigationViewMode::Markdown{QStringLiteral("linked"), std::nullopt, std::nullopt}));
        // Must be set before the flow starts. As the checks below show, it keeps the page open but
        // stops neither the token check nor the feed.
        fresh.setCancelGreetFlow(true);
        bool ended = false;
        {
            // A failed check leaves the user unset, just as before it ran, so the printed status
            // is the only sign that it has answered. The capture has to begin before the flow
            // does.
            StdoutCapture output;
            fresh.startGreetFlow();
            // The flow has ended once the feed is in and, with a token, the check has answered.
            ended = waitFor([&] {
                if (!fresh.curationResponse() || freshEngine.loadIndefinite())
                    return false;
                if (!c.token)
                    return true;
                return c.signedIn ? fresh.personal() != nullptr : output.text().find("status 401") != std::string::npos;
            });
        }
        EXPECT_TRUE(ended);
        // Lets work already queued on the main thread run, so that a late step closing the page
        // would be noticed.
        drainMainThread();
        ASSERT_TRUE(freshEngine.navigationViewMode()) << "the linked page was closed";
        EXPECT_TRUE(fresh.curationResponse());
        EXPECT_FALSE(freshEngine.loadIndefinite());
        const auto seen = paths();
        // The token is checked once at most, and the feed is requested once in each case, so
        // keeping the page must not cause a second load.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "/v1/auth/token"), c.token ? 1 : 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "/curation"), 1);
    }
}

TEST_F(GreetFlow, CompletingASignInAdoptsTheUser)
{
    // Turned on by hand, so the test can show that completing the sign-in turns it off.
    engine->setLoadIndefinite(true);
    // The terms are not accepted, so both documents are expected as well as the feed.
    network->completeLogin(member(false, true));
    EXPECT_TRUE(waitFor([&] {
        return network->personal() && !engine->loadIndefinite() && network->curationResponse() && network->terms()
               && network->privacy();
    }));
    ASSERT_TRUE(network->personal());
    EXPECT_FALSE(network->showOnboarding());
    EXPECT_FALSE(engine->loadIndefinite());
    EXPECT_TRUE(network->curationResponse());
    EXPECT_TRUE(network->terms());
    EXPECT_TRUE(network->privacy());

    service.clearLog();
    // Empties the feed left by the sign-in; otherwise the wait below would succeed at once on the
    // old one.
    network->setCurationResponse(std::nullopt);
    network->completeRegistration(member(true, true));
    EXPECT_TRUE(waitFor([&] { return network->curationResponse() && !engine->loadIndefinite(); }));
    EXPECT_EQ(paths(), std::vector<std::string>{"/curation"}); // accepted: no documents
}

TEST_F(GreetFlow, SignOutClearsEverythingOfTheUser)
{
    storeToken(QStringLiteral("tok"));
    // Setting the user also activates the business, which gives the sign-out something to clear.
    network->setUser(member(true, true));
    ASSERT_TRUE(network->activeBusiness());
    engine->pushPage(NavigationViewMode(NavigationViewMode::BusinessCreate{}));
    network->signOut();
    // Waits for the page to close and the login screen to appear, since the engine may follow the
    // sign-out only after queued work has run.
    EXPECT_TRUE(waitFor([&] {
        return !engine->navigationView()
               && engine->baseViewMode() == BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login));
    }));
    // The stored token must go too, or the next session would find it and try to sign in again.
    EXPECT_TRUE(secrets.items.empty());
    EXPECT_FALSE(network->token());
    EXPECT_FALSE(network->personal());
    EXPECT_FALSE(network->activeBusiness());
    EXPECT_FALSE(engine->navigationView());
    EXPECT_EQ(engine->baseViewMode(), BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login)));

    network->signOut(); // again: nothing stored, still the login screen
    QCoreApplication::processEvents();
    EXPECT_EQ(engine->baseViewMode(), BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login)));
    // Signing out with nobody signed in must not raise a notification.
    EXPECT_FALSE(engine->notification());
}
