/*
 * Runs the application object against the local test service and judges it mainly by the requests
 * that arrive there. Replies, tokens and settings are put in place first, because creating the
 * application or opening its window may already use them. The tests then wait for the expected
 * effect and let the event loop run dry before they count, so that a surplus request or banner
 * would show up as well. They cover the start of the greet flow, showcase links, reloading the
 * home feed, the upload panel and the update feed.
 */
#include "tests/app/ShellWindowFixture.h"
#include "tests/support/StdoutCapture.h"

#include "session/Uploader.h"
#include "features/account/UserView.h"
#include "widgets/media/OrvMediaMain.h"
#include "widgets/media/JobRowView.h"
#include "foundation/coding/JsonCoding.h"
#include "ui-kit/KitButton.h"

#include <QFile>
#include <QScrollArea>
#include <QSignalSpy>

using engine::BaseViewMode;
using engine::MainViewMode;

namespace {

// Links and printed lines use the lower-case form, the request path the upper-case one.
const std::string lowerID = "7c1e4b2a-3f5d-4e6a-9b8c-0d1e2f3a4b5c";
const std::string upperID = "7C1E4B2A-3F5D-4E6A-9B8C-0D1E2F3A4B5C";

} // namespace

using ShellService = ShellWindowFixture;

TEST_F(ShellService, ShowingTheWindowStartsOneGreetFlow)
{
    storeToken();
    service.on("GET", "/v1/auth/token", TestService::Reply::json(signedInUser()));
    service.on("GET", "/curation", TestService::Reply::json(feedJSON()));
    openWindow();
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/curation").empty(); }));
    // Waiting for the first feed request alone would miss a second flow that starts a little
    // later; the pending events run before the counts are taken.
    drainMainThread();
    EXPECT_EQ(service.requestsTo("/v1/auth/token").size(), 1u);
    EXPECT_EQ(service.requestsTo("/curation").size(), 1u);
    // The cast gives null while the layer is missing or of another type, so this waits for the
    // signed-in user's view itself.
    ASSERT_TRUE(waitFor([&] { return qobject_cast<UserView *>(mainView().profileLayer()) != nullptr; }));
}

TEST_F(ShellService, ShowcaseLinksOpenTheShowcaseAndNeverSaveIt)
{
    makeApp();
    const QString id = QString::fromStdString(lowerID);
    struct Case {
        QString url;
        // Kept apart from opens because a link can stop the greet flow without opening anything: a
        // showcase address with no id, or with a cut one, does just that.
        bool cancelsGreetFlow;
        bool opens;
    };
    // The word must be exactly "showcase": the plural and the capitalised path do nothing, and
    // neither does the ftp scheme. The id may follow further path parts, as in /share/showcase/x/,
    // but it must be whole; left(8) keeps only "7c1e4b2a".
    const Case cases[] = {
        {QStringLiteral("https://pelmox.com/showcase/") + id, true, true},
        {QStringLiteral("pelmox://showcase/") + id, true, true},
        {QStringLiteral("http://pelmox.com/share/showcase/x/") + id, true, true},
        {QStringLiteral("https://pelmox.com/showcase"), true, false},
        {QStringLiteral("https://pelmox.com/showcase/") + id.left(8), true, false},
        {QStringLiteral("https://pelmox.com/showcases/") + id, false, false},
        {QStringLiteral("https://pelmox.com/Showcase/") + id, false, false},
        {QStringLiteral("ftp://pelmox.com/showcase/") + id, false, false},
    };
    for (const Case &c : cases) {
        // One application serves all the cases, so the flag and the open view of the previous case
        // are cleared first; otherwise a link that does nothing would appear to have worked.
        app->network().setCancelGreetFlow(false);
        app->engine().setNavigationView(nullptr);
        // Requests add up over the cases: the second link finds one already there and waits for
        // two.
        const std::size_t before = requestsStartingWith("/showcase/").size();
        StdoutCapture out;
        app->handleIncomingURL(QUrl(c.url));
        // Taken directly after the call, before the event loop turns, so both printed lines must
        // come from within handleIncomingURL() and not from the later reply.
        const std::string printed = out.text();
        EXPECT_NE(printed.find("Got url " + c.url.toStdString()), std::string::npos) << printed;
        EXPECT_EQ(app->network().cancelGreetFlow(), c.cancelsGreetFlow) << c.url.toStdString();
        if (c.opens) {
            ASSERT_TRUE(waitFor([&] { return requestsStartingWith("/showcase/").size() == before + 1; }))
                << c.url.toStdString();
            EXPECT_EQ(requestsStartingWith("/showcase/").back().path, "/showcase/" + upperID);
            EXPECT_NE(printed.find("Viewing showcase " + lowerID), std::string::npos) << printed;
            EXPECT_TRUE(app->engine().navigationViewMode());
        } else {
            EXPECT_EQ(printed.find("Viewing showcase"), std::string::npos) << printed;
        }
    }
    // Links that should not open are not waited for in the loop. A late request from one of them
    // would raise the total above the three opening cases.
    drainMainThread();
    EXPECT_EQ(requestsStartingWith("/showcase/").size(), 3u);
    EXPECT_TRUE(requestsStartingWith("/saveShowcase").empty());
}

// The window stays as the link left it; the feed loads all the same.
TEST_F(ShellService, ALinkWithoutIdOnlyKeepsTheGreetFlowFromSwitchingToTheHomeFeed)
{
    storeToken();
    service.on("GET", "/v1/auth/token", TestService::Reply::json(signedInUser()));
    service.on("GET", "/curation", TestService::Reply::json(feedJSON()));
    makeApp();
    // The order is the point of the test: the map is chosen, the link sets the cancel flag, and
    // only then does the flow start. The map must still show after both the user and the feed have
    // arrived.
    app->engine().setBaseViewMode(BaseViewMode::main(MainViewMode::map));
    app->handleIncomingURL(QUrl(QStringLiteral("https://pelmox.com/showcase")));
    app->network().startGreetFlow();
    ASSERT_TRUE(waitFor([&] { return app->network().personal() && app->network().curationResponse(); }));
    drainMainThread();
    EXPECT_EQ(service.requestsTo("/curation").size(), 1u);
    EXPECT_EQ(app->engine().baseViewMode(), BaseViewMode::main(MainViewMode::map));
    EXPECT_TRUE(requestsStartingWith("/showcase").empty());
}

TEST_F(ShellService, HomeOnTheHomeFeedFetchesItAgain)
{
    // No token is stored, so the window opens signed out.
    service.on("GET", "/curation", TestService::Reply::json(feedJSON()));
    openWindow();
    // Signed out, the window loads the feed once on its own.
    ASSERT_TRUE(waitFor([&] { return app->network().curationResponse().has_value(); }));
    drainMainThread();
    ASSERT_EQ(service.requestsTo("/curation").size(), 1u);
    TabBarView *bar = mainView().tabBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->currentTab(), TabBarView::Tab::home);
    // Stored and forced again while the home feed shows; from the map, the stored feed is kept.
    bar->button(TabBarView::Tab::home)->click();
    ASSERT_TRUE(waitFor([&] { return service.requestsTo("/curation").size() == 2; }));
    bar->button(TabBarView::Tab::map)->click();
    ASSERT_TRUE(waitFor([&] { return bar->currentTab() == TabBarView::Tab::map; }));
    bar->button(TabBarView::Tab::home)->click();
    ASSERT_TRUE(waitFor([&] { return bar->currentTab() == TabBarView::Tab::home; }));
    // Returning from the map must add nothing, so the total stays at two: the window's own load
    // and the click on Home while the home feed was showing.
    drainMainThread();
    EXPECT_EQ(service.requestsTo("/curation").size(), 2u);
}

TEST_F(ShellService, UploadPanelShowsOneRowPerUploadWhileTheBatchRuns)
{
    storeToken();
    const std::string put = service.baseURL().toStdString() + "/storage/";
    // Builds the reply that tells an upload where to put its bytes. For n = 1 the address ends in
    // /storage/1, which is one of the two paths scripted below.
    auto slot = [&](int n) {
        return TestService::Reply::json(R"({"putUploadRequestURL":")" + put + std::to_string(n)
                                        + R"(","global":{"id":")" + Uuid::random().string()
                                        + R"(","filename":"f","mediaURL":"https://cdn/x","mediaType":"imageUpload"}})");
    };
    // The first request for a slot gets address 1 and the second address 2, so the two uploads go
    // to different paths.
    service.onSequence("POST", "/media", {slot(1), slot(2)});
    // The storage answers slowly enough for the panel to be seen.
    for (const char *path : {"/storage/1", "/storage/2"}) {
        TestService::Reply stored = TestService::Reply::json("");
        stored.delay = std::chrono::milliseconds(1500);
        service.on("PUT", path, stored);
    }
    openWindow();
    Network::Uploads uploads;
    for (const char *name : {"a.jpg", "b.jpg"})
        uploads.push_back(std::make_shared<Uploader>(MediaType::imageUpload, QString::fromLatin1(name), std::nullopt,
                                                     UploadSource::bytes(QByteArray(2048, 'x')), QStringLiteral("PUT"),
                                                     QStringLiteral("public-read"), QString::fromLatin1(name),
                                                     std::nullopt, app->network()));
    bool completed = false;
    app->network().startUploads(uploads, [&](Network::Uploads) { completed = true; });
    OrvMediaMain *overlay = content().uploadsOverlay();
    // Checked before the event loop has turned: the panel does not appear inside startUploads()
    // but with a later event, which the next line waits for.
    EXPECT_FALSE(overlay->isVisible());
    ASSERT_TRUE(waitFor([&] { return overlay->batch() != nullptr; }));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), content().rect());
    EXPECT_EQ(overlay->batch(), app->network().uploadModule());
    // The rows must follow the order of the uploads handed in, as the loop below compares them
    // index by index.
    ASSERT_EQ(overlay->rows().size(), 2u);
    for (std::size_t i = 0; i < uploads.size(); ++i)
        EXPECT_EQ(overlay->rows()[i]->taskNameText(), uploads[i]->taskName());
    EXPECT_LE(overlay->list()->width(), OrvMediaMain::maximumListWidth);
    EXPECT_LE(overlay->list()->height(), OrvMediaMain::maximumListHeight);
    ASSERT_TRUE(waitFor([&] { return completed; }));
    // The completion callback may come before the panel has let go of its batch, so hiding is
    // waited for separately.
    EXPECT_TRUE(waitFor([&] { return overlay->batch() == nullptr && !overlay->isVisible(); }));
}

TEST_F(ShellService, UpdateFeedGivesOneBannerOnlyForANewerVersion)
{
    struct Case {
        const char *what;
        std::optional<std::string> version; // none: the feed answers 404
        bool banner;
    };
    // 99.0 and 0.1 lie on either side of the program's own version, which the second case uses
    // itself. The last case has no version, so its feed answers 404 and must pass without a
    // banner.
    const Case cases[] = {
        {"newer", "99.0", true},
        {"same", PELMOX_VERSION, false},
        {"older", "0.1", false},
        {"missing", std::nullopt, false},
    };
    for (const Case &c : cases) {
        service.on("GET", "/feed.json",
                   c.version ? TestService::Reply::json(R"({"version":")" + *c.version
                                                        + R"(","url":"https://pelmox.com/download"})")
                             : TestService::Reply::json("{}", 404));
        settings.setValue(QString::fromLatin1(PelmoxMultiplatformApp::updateFeedSetting),
                          service.baseURL().toStdString() + "/feed.json");
        // Each case gets a new application, created after its feed address is stored, and a new
        // notice log, so messages are counted from none.
        makeApp();
        // The spy is connected before the launch, or a quick finish could be missed.
        QSignalSpy finished(&app->updater(), &updater::UpdateFeed::finished);
        app->applicationDidFinishLaunching();
        app->applicationDidFinishLaunching(); // the launch finishes once
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; })) << c.what;
        drainMainThread();
        // Counted again after the pending events, so that a second check caused by the repeated
        // launch call would be noticed.
        EXPECT_EQ(finished.size(), 1) << c.what;
        if (c.banner) {
            ASSERT_EQ(notices->messages.size(), 1) << c.what;
            EXPECT_EQ(notices->messages.first(),
                      QStringLiteral("Update Available / Pelmox 99.0 is available. Click to open its download page."));
            EXPECT_TRUE(app->engine().notification()->tapAction);
        } else {
            EXPECT_TRUE(notices->messages.isEmpty()) << c.what;
        }
    }
}

// With no feed address in the settings, the launch may send only the device registration, whose
// reply the fixture scripts. The loop names no count, so it also holds if that request has not
// arrived yet.
TEST_F(ShellService, NoUpdateFeedNoRequest)
{
    makeApp();
    app->applicationDidFinishLaunching();
    drainMainThread();
    for (const auto &r : service.requests())
        EXPECT_EQ(r.path, "/v1/notify/update");
}
