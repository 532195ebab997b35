#include "tests/session/NetworkHarness.h"
#include "tests/support/PeakMemory.h"

#include "foundation/coding/JsonCoding.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

#include <functional>

using namespace engine;

namespace {

const Uuid showcaseID = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
const Uuid businessID = *Uuid::parse("7c9e6679-7425-40de-944b-e07fc1f90ae7");
const Uuid userID = *Uuid::parse("16fd2706-8baf-433b-82eb-8c7fada847da");
const std::string showcaseText = "0F8FAD5B-D9CB-469F-A165-70867728950E";
const std::string businessText = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";
const std::string userText = "16FD2706-8BAF-433B-82EB-8C7FADA847DA";

Showcase::Micro showcaseMicro(bool withID = true)
{
    Showcase::Micro micro;
    if (withID)
        micro.id = showcaseID;
    micro.title = "Harbour Loft";
    micro.business.id = businessID;
    micro.business.displayName = "Halden & Roe";
    micro.modelURL = "http://127.0.0.1:9/loft.pelmoxmodel"; // nothing listens there
    micro.createdDate = Timestamp::fromUnixSeconds(1700000000);
    return micro;
}

Showcase::Global showcase(bool withID = true)
{
    Showcase::Global global;
    global.micro = showcaseMicro(withID);
    global.business = global.micro.business;
    TourItem stop;
    stop.title = "Entry";
    global.tour = {stop};
    return global;
}

Business::Personal business(bool withID)
{
    Business::Personal personal;
    if (withID)
        personal.micro.id = businessID;
    personal.micro.displayName = "Halden & Roe";
    personal.micro.legalName = "Halden & Roe Ltd";
    personal.totalBytesUsed = 42;
    return personal;
}

std::string ok(const auto &record)
{
    return json_coding::encodeString(record);
}

// What a user reads when a request failed.
namespace plain {
const QString notFound = QStringLiteral("This could not be found. It may have been removed.");
const QString serviceTrouble = QStringLiteral("The service is having trouble. Please try again later.");
const QString unreachable = QStringLiteral(
    "Pelmox could not reach its service. Check your internet connection and try again.");
const QString unreadable = QStringLiteral("The service sent a reply Pelmox could not read.");
} // namespace plain
const QString notOpened = QStringLiteral("The showcase could not be opened. ");

// One request as the service saw it.
struct Shape {
    const char *name;
    std::function<void(Network &)> act;
    std::string method;
    std::string target;
    std::string body; // exact JSON text; empty for none
};

// What the user sees once a request the user started has ended.
struct Outcome {
    const char *name;
    std::function<void(Network &, Engine &)> act;
    std::string method;
    std::string path;
    TestService::Reply reply;
    QString headline; // empty: no notification
    QString message;
    QString icon;
};

TestService::Reply status(int code)
{
    return TestService::Reply::json(R"({"error":"no"})", code);
}

template <class Variant, class T, std::size_t I = 0>
constexpr std::size_t variantIndex()
{
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Variant>, T>)
        return I;
    else
        return variantIndex<Variant, T, I + 1>();
}

} // namespace

class NetworkRequests : public NetworkHarness {
protected:
    void expectShapes(const std::vector<Shape> &shapes, const std::vector<std::pair<std::string, std::string>> &scripts)
    {
        for (const auto &[method, path] : scripts)
            service.on(method, path, TestService::Reply::json("{}", 500));
        for (const Shape &c : shapes) {
            SCOPED_TRACE(c.name);
            service.clearLog();
            c.act(*network);
            ASSERT_TRUE(waitFor([&] { return !calls().empty(); }));
            const auto seen = calls().front();
            EXPECT_EQ(seen.method, c.method);
            EXPECT_EQ(seen.target, c.target);
            EXPECT_EQ(seen.body, c.body);
            EXPECT_EQ(seen.header("Authorization"), "Bearer tok-123");
            EXPECT_EQ(seen.header("Content-Type"), "application/json");
            EXPECT_TRUE(seen.hasHeader("Binary-Version"));
            EXPECT_TRUE(seen.hasHeader("Operating-System"));
            // Let the failed replies finish before the next case.
            waitFor([&] { return !engine->loadIndefinite(); });
            drainMainThread();
        }
    }

    // Runs each case on a fresh window state and checks the banner, the loading flag and the base view.
    void expectOutcomes(const std::vector<Outcome> &outcomes)
    {
        for (const Outcome &c : outcomes) {
            SCOPED_TRACE(c.name);
            service.on(c.method, c.path, c.reply);
            engine->setBaseViewMode(BaseViewMode::main(MainViewMode::showcases));
            engine->setNotification(std::nullopt);
            notices->messages.clear();
            service.clearLog();

            c.act(*network, *engine);
            ASSERT_TRUE(waitFor([&] {
                for (const auto &r : service.requests())
                    if (r.method == c.method && r.path == c.path)
                        return true;
                return false;
            }));
            if (!c.headline.isEmpty()) {
                ASSERT_TRUE(waitFor([&] { return engine->notification().has_value(); }));
                EXPECT_EQ(engine->notification()->headline, c.headline);
                EXPECT_EQ(engine->notification()->message, c.message);
                EXPECT_EQ(engine->notification()->iconImage, c.icon);
            }
            EXPECT_TRUE(waitFor([&] { return !engine->loadIndefinite(); })) << "the indicator never stays up";
            drainMainThread();
            EXPECT_FALSE(engine->loadIndefinite());
            if (c.headline.isEmpty()) {
                EXPECT_TRUE(notices->messages.isEmpty()) << notices->messages.join(QLatin1Char('|')).toStdString();
            }
            ASSERT_TRUE(engine->baseViewMode());
            EXPECT_EQ(*engine->baseViewMode(), BaseViewMode::main(MainViewMode::showcases));
        }
    }
};

TEST_F(NetworkRequests, SavesAndSearchSendTheirRequests)
{
    expectShapes(
        {
            {"save", [](Network &n) { n.saveShowcase(showcaseID, {}); }, "PUT", "/saveShowcase/" + showcaseText, ""},
            {"save with banner", [](Network &n) { n.saveShowcaseAndNotify(showcaseMicro(), {}); }, "PUT",
             "/saveShowcase/" + showcaseText, ""},
            {"toggle", [](Network &n) { n.toggleSavedShowcase(showcaseMicro(), {}); }, "PUT",
             "/toggleSavedShowcase/" + showcaseText, ""},
            {"search", [](Network &n) { n.searchShowcases(QStringLiteral("loft"), {}); }, "GET", "/search/loft", ""},
        },
        {{"PUT", "/saveShowcase/" + showcaseText}, {"PUT", "/toggleSavedShowcase/" + showcaseText}});
}

TEST_F(NetworkRequests, SavesShowWhatHappened)
{
    const QString title = QStringLiteral("Harbour Loft");
    const QString unsaved = QStringLiteral("The showcase could not be saved. Please try again.");
    const QString networking = QStringLiteral("Networking Error");
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    const std::string save = "/saveShowcase/" + showcaseText;
    const std::string toggle = "/toggleSavedShowcase/" + showcaseText;
    auto saveAct = [](Network &n, Engine &) { n.saveShowcaseAndNotify(showcaseMicro(), {}); };
    auto toggleAct = [](Network &n, Engine &) { n.toggleSavedShowcase(showcaseMicro(), {}); };
    expectOutcomes({
        {"save, 200", saveAct, "PUT", save, TestService::Reply::json(""), title, "Added to your saves.", "bookmark"},
        {"save, 204", saveAct, "PUT", save, TestService::Reply::json("", 204), networking, unsaved, warning},
        {"save, 404", saveAct, "PUT", save, status(404), networking, unsaved, warning},
        {"save, 500", saveAct, "PUT", save, status(500), networking, unsaved, warning},
        {"save, dropped", saveAct, "PUT", save, TestService::Reply::dropped(), networking, unsaved, warning},
        {"toggle to saved", toggleAct, "PUT", toggle, TestService::Reply::json("true"), title, "Added to your saves.",
         "bookmark"},
        {"toggle to removed", toggleAct, "PUT", toggle, TestService::Reply::json("false"), title,
         "Removed from your saves.", "bookmark.slash"},
        {"toggle, 404", toggleAct, "PUT", toggle, status(404), networking, plain::notFound, warning},
        {"toggle, 500", toggleAct, "PUT", toggle, status(500), networking, plain::serviceTrouble, warning},
        {"toggle, dropped", toggleAct, "PUT", toggle, TestService::Reply::dropped(), networking, plain::unreachable,
         warning},
        {"toggle, not a Boolean", toggleAct, "PUT", toggle, TestService::Reply::json("{}"), networking,
         plain::unreadable, warning},
    });
}

TEST_F(NetworkRequests, ToggleBannersUseTheirAccentAndRefreshTheUser)
{
    service.on("PUT", "/toggleSavedShowcase/" + showcaseText, TestService::Reply::json("false"));
    User::Personal refreshed;
    refreshed.micro.username = "ada";
    service.on("GET", "/v1/auth/token", TestService::Reply::json(ok(refreshed)));
    std::optional<bool> completed;
    network->toggleSavedShowcase(showcaseMicro(), [&](bool saved) { completed = saved; });
    ASSERT_TRUE(waitFor([&] { return completed.has_value(); }));
    EXPECT_FALSE(*completed);
    ASSERT_TRUE(waitFor([&] { return engine->notification().has_value(); }))
        << "the banner is posted to the main thread";
    EXPECT_EQ(engine->notification()->accentColor, engine->colors().hierarchyLow);
    ASSERT_TRUE(waitFor([&] { return network->personal() != nullptr; })) << "the user is read again";
    EXPECT_EQ(network->personal()->micro.username, "ada");
    EXPECT_EQ(service.requestsTo("/v1/auth/token").front().header("Authorization"), "Bearer tok-123");
}

TEST_F(NetworkRequests, SearchEncodesTheQueryAsOnePathSegment)
{
    struct Case {
        QString query;
        std::string target;
    };
    const Case cases[] = {
        {QStringLiteral(" "), "/search/%20"},
        {QStringLiteral("a&b"), "/search/a%26b"},
        {QString::fromUtf8("\xC3\x89 1"), "/search/%C3%89%201"},
        {QStringLiteral("a/b"), "/search/a%2Fb"},
        {QStringLiteral("%"), "/search/%25"},
        {QStringLiteral("?"), "/search/%3F"},
        {QStringLiteral("#"), "/search/%23"},
        {QString::fromUtf8("\xE5\xAE\xB6\xE5\x85\xB7"), "/search/%E5%AE%B6%E5%85%B7"},
    };
    SearchResult hit;
    hit.value = showcaseMicro();
    const std::string results = json_coding::encodeString(std::vector<SearchResult>{hit});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        service.clearLog();
        // httplib scripts by decoded path.
        service.on("GET", "/search/" + c.query.toStdString(), TestService::Reply::json(results));
        std::optional<std::vector<SearchResult>> received;
        network->searchShowcases(c.query, [&](std::vector<SearchResult> found) { received = std::move(found); });
        ASSERT_TRUE(waitFor([&] { return received.has_value(); }));
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls().front().target, c.target);
        EXPECT_EQ(*received, std::vector<SearchResult>{hit});
    }

    // An empty query sends nothing and never completes: a later search is the only request.
    service.clearLog();
    bool emptyCompleted = false;
    network->searchShowcases(QString(), [&](std::vector<SearchResult>) { emptyCompleted = true; });
    bool fenced = false;
    network->searchShowcases(QStringLiteral(" "), [&](std::vector<SearchResult>) { fenced = true; });
    ASSERT_TRUE(waitFor([&] { return fenced; }));
    drainMainThread();
    EXPECT_FALSE(emptyCompleted);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls().front().target, "/search/%20");
}

TEST_F(NetworkRequests, SearchResultsOpenTheirPages)
{
    User::Micro user;
    user.id = userID;
    Business::Micro company;
    company.id = businessID;
    TourItem stop;
    stop.title = "Kitchen";
    stop.showcase = showcaseMicro();
    TourItem orphan = stop;
    orphan.showcase->id.reset();

    struct Case {
        const char *name;
        SearchResult result;
        std::string target; // empty: the result cannot be opened
        std::size_t page;   // alternative of the pushed page
        bool pendingStop;
    };
    using Page = NavigationViewMode::Page;
    const Case cases[] = {
        {"user", {user}, "/v1/user?id=" + userText, variantIndex<Page, NavigationViewMode::UserView>(), false},
        {"business",
         {company},
         "/business/" + businessText,
         variantIndex<Page, NavigationViewMode::BusinessView>(),
         false},
        {"showcase",
         {showcaseMicro()},
         "/showcase/" + showcaseText,
         variantIndex<Page, NavigationViewMode::ShowcaseView>(),
         false},
        {"tour stop",
         {stop},
         "/showcase/" + showcaseText,
         variantIndex<Page, NavigationViewMode::ShowcaseView>(),
         true},
        {"user without id", {User::Micro{}}, "", 0, false},
        {"business without id", {Business::Micro{}}, "", 0, false},
        {"showcase without id", {showcaseMicro(false)}, "", 0, false},
        {"tour stop of a showcase without id", {orphan}, "", 0, false},
    };
    int commands = 0;
    const Subscription watch = spatial->event().subscribe([&](const SpatialEventBridge &) { ++commands; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        engine->setNavigationView(nullptr);
        spatial->setPendingTourStop(std::nullopt);
        network->openSearchResult(c.result);
        drainMainThread();
        if (c.target.empty()) {
            EXPECT_EQ(engine->navigationViewMode(), nullptr);
            EXPECT_TRUE(calls().empty());
            continue;
        }
        ASSERT_NE(engine->navigationViewMode(), nullptr);
        EXPECT_EQ(engine->navigationViewMode()->page().index(), c.page);
        ASSERT_TRUE(waitFor([&] { return !calls().empty(); }));
        EXPECT_EQ(calls().front().target, c.target);
        EXPECT_EQ(spatial->pendingTourStop().has_value(), c.pendingStop);
        if (c.pendingStop) {
            EXPECT_EQ(spatial->pendingTourStop()->showcaseID, showcaseID);
            EXPECT_EQ(spatial->pendingTourStop()->stop.title, "Kitchen");
        }
        waitFor([&] { return !engine->loadIndefinite(); });
    }
    EXPECT_EQ(commands, 0) << "nothing is sent before the scene exists";
}

TEST_F(NetworkRequests, WebOverlaysOpenOnlyWebPagesAndSayWhenTheyRefuse)
{
    const struct {
        const char *url;
        const char *notice;
    } refused[] = {
        {"file:///etc/passwd", "Page Not Opened / Only web pages (http and https) open here, not file: addresses."},
        {"javascript:alert(1)",
         "Page Not Opened / Only web pages (http and https) open here, not javascript: addresses."},
        {"data:text/html,<h1>hi</h1>",
         "Page Not Opened / Only web pages (http and https) open here, not data: addresses."},
        {"example.com/terms", "Page Not Opened / Only web pages (http and https) open here."},
    };
    for (const auto &r : refused) {
        notices->messages.clear();
        network->showURLOverlay(QUrl(QString::fromLatin1(r.url)));
        drainMainThread();
        EXPECT_EQ(engine->overlayView(), nullptr) << r.url;
        EXPECT_EQ(notices->messages, QStringList{QString::fromLatin1(r.notice)}) << r.url;
    }
    notices->messages.clear();
    network->showURLOverlay(QUrl(QStringLiteral("https://example.com/terms")));
    drainMainThread();
    EXPECT_TRUE(notices->messages.isEmpty());
    const auto *overlay = dynamic_cast<const OverlayViewMode *>(engine->overlayView().get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->kind, OverlayViewMode::Kind::website);
    EXPECT_EQ(overlay->url, QUrl(QStringLiteral("https://example.com/terms")));
}

TEST_F(NetworkRequests, UserAndBusinessRequestsSendTheirRequests)
{
    expectShapes(
        {
            {"user page", [](Network &n) { n.fetchUser(userID); }, "GET", "/v1/user?id=" + userText, ""},
            {"business page", [](Network &n) { n.fetchBusiness(businessID); }, "GET", "/business/" + businessText, ""},
            {"dashboard", [](Network &n) { n.fetchPrivateBusiness(businessID); }, "GET",
             "/business/private/" + businessText, ""},
            {"edit form", [](Network &n) { n.openPrivateBusiness(businessID); }, "GET",
             "/business/private/" + businessText, ""},
            {"save a new business", [](Network &n) { n.postBusiness(business(false)); }, "POST", "/business",
             R"({"displayName":"Halden & Roe","legalName":"Halden & Roe Ltd"})"},
            {"save a business", [](Network &n) { n.postBusiness(business(true)); }, "PUT", "/business/" + businessText,
             R"({"displayName":"Halden & Roe","legalName":"Halden & Roe Ltd"})"},
            {"apply",
             [](Network &n) {
                 n.applyForBusiness(Business::CreateData{"Nord", "https://nord.example", {}, {}, {}, {}, "1,2"});
             },
             "POST", "/business", R"({"displayName":"Nord","websiteURL":"https://nord.example","coordinates":"1,2"})"},
        },
        {});
}

TEST_F(NetworkRequests, UserAndBusinessRequestsShowWhatHappened)
{
    const QString failedPost = QStringLiteral("Could not post business.");
    const QString networking = QStringLiteral("Networking Error");
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    const QString received = QStringLiteral("Business Application Received");
    const QString awaiting = QStringLiteral(
        "Your application is now awaiting review. You will receive a notification when approved.");
    const std::string personal = ok(business(true));
    auto post = [](Network &n, Engine &) { n.postBusiness(business(true)); };
    auto apply = [](Network &n, Engine &) { n.applyForBusiness(Business::CreateData{"Nord"}); };
    auto page = [](Network &n, Engine &) { n.fetchBusiness(businessID); };
    const std::string saved = "/business/" + businessText;
    expectOutcomes({
        {"save", post, "PUT", saved, TestService::Reply::json(personal), "", "", ""},
        {"save, 404", post, "PUT", saved, status(404), networking, failedPost, warning},
        {"save, 500", post, "PUT", saved, status(500), networking, failedPost, warning},
        {"save, dropped", post, "PUT", saved, TestService::Reply::dropped(), networking, failedPost, warning},
        {"apply", apply, "POST", "/business", TestService::Reply::json(personal), received, awaiting,
         "checkmark.circle"},
        {"apply, 404", apply, "POST", "/business", status(404), networking, plain::notFound, warning},
        {"apply, 500", apply, "POST", "/business", status(500), networking, plain::serviceTrouble, warning},
        {"apply, dropped", apply, "POST", "/business", TestService::Reply::dropped(), networking, plain::unreachable,
         warning},
        {"page, 404", page, "GET", saved, status(404), "", "", ""},
        {"page, dropped", page, "GET", saved, TestService::Reply::dropped(), "", "", ""},
    });
}

TEST_F(NetworkRequests, SavingABusinessShowsTheRepliedRecordOnItsDashboard)
{
    Business::Personal reply = business(true);
    reply.micro.displayName = "Halden & Roe (renamed)";
    service.on("POST", "/business", TestService::Reply::json(ok(reply)));
    network->postBusiness(business(false));
    ASSERT_NE(engine->navigationViewMode(), nullptr);
    const auto *dashboard = std::get_if<NavigationViewMode::BusinessViewPersonal>(
        &engine->navigationViewMode()->page());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(waitFor([&] { return dashboard->loader->value().has_value(); }));
    EXPECT_EQ(dashboard->loader->value()->micro.displayName, "Halden & Roe (renamed)");
}

TEST_F(NetworkRequests, ShowcaseRequestsSendTheirRequests)
{
    const std::string created = ok(showcase(false).micro);
    expectShapes(
        {
            {"open", [](Network &n) { n.fetchShowcase(showcaseID); }, "GET", "/showcase/" + showcaseText, ""},
            {"post a new showcase", [](Network &n) { n.postShowcase(showcase(false)); }, "POST", "/showcases",
             R"({"micro":)" + ok(showcase(false).micro) + R"(,"businessID":")" + businessText + R"(","tour":)"
                 + ok(showcase(false).tour) + "}"},
            {"post an edit", [](Network &n) { n.postShowcase(showcase(true)); }, "PUT", "/showcase/" + showcaseText,
             R"({"micro":)" + ok(showcase(true).micro) + R"(,"businessID":")" + businessText + R"(","tour":)"
                 + ok(showcase(true).tour) + "}"},
        },
        {});
    EXPECT_NE(created.find(R"("createdDate":"2023-11-14T22:13:20Z")"), std::string::npos)
        << "a new showcase's dates travel as ISO 8601 like an edit's";
}

TEST_F(NetworkRequests, ShowcaseRequestsShowWhatHappened)
{
    const QString failedPost = QStringLiteral("Could not post showcase.");
    const QString networking = QStringLiteral("Networking Error");
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    auto open = [](Network &n, Engine &) { n.fetchShowcase(showcaseID); };
    auto post = [](Network &n, Engine &) { n.postShowcase(showcase(false)); };
    const std::string opened = "/showcase/" + showcaseText;
    Showcase::Global unreadable = showcase(true);
    unreadable.micro.modelURL = "";
    expectOutcomes({
        {"open, model URL unreadable", open, "GET", opened, TestService::Reply::json(ok(unreadable)), networking,
         "Could not decode model URL", warning},
        {"open, 404", open, "GET", opened, status(404), networking, notOpened + plain::notFound, warning},
        {"open, 500", open, "GET", opened, status(500), networking, notOpened + plain::serviceTrouble, warning},
        {"open, dropped", open, "GET", opened, TestService::Reply::dropped(), networking,
         notOpened + plain::unreachable, warning},
        {"post, 404", post, "POST", "/showcases", status(404), networking, failedPost, warning},
        {"post, 500", post, "POST", "/showcases", status(500), networking, failedPost, warning},
        {"post, dropped", post, "POST", "/showcases", TestService::Reply::dropped(), networking, failedPost, warning},
    });
}

TEST_F(NetworkRequests, AShowcaseWhoseBusinessHasNoIdIsNotPosted)
{
    Showcase::Global orphan = showcase(false);
    orphan.micro.business.id.reset();
    network->postShowcase(orphan);
    ASSERT_TRUE(waitFor([&] { return engine->notification().has_value(); }));
    EXPECT_EQ(engine->notification()->message, QStringLiteral("Could not post showcase."));
    drainMainThread();
    EXPECT_FALSE(engine->loadIndefinite());
    EXPECT_TRUE(calls().empty());
}

TEST_F(NetworkRequests, APostedShowcaseOpensOnItsOwnPage)
{
    service.on("POST", "/showcases", TestService::Reply::json(ok(showcase(true))));
    service.on("GET", "/showcase/" + showcaseText, TestService::Reply::json(ok(showcase(true))));
    network->postShowcase(showcase(false));
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/showcase/" + showcaseText).empty(); }));
    drainMainThread();
    ASSERT_NE(engine->navigationViewMode(), nullptr);
    EXPECT_TRUE(std::holds_alternative<NavigationViewMode::ShowcaseView>(engine->navigationViewMode()->page()));
}

TEST_F(NetworkRequests, TheStudioPageCarriesItsEditMode)
{
    network->setActiveBusiness(std::nullopt);
    network->createShowcase();
    drainMainThread();
    EXPECT_EQ(engine->navigationViewMode(), nullptr);
    ASSERT_TRUE(engine->notification());
    EXPECT_EQ(engine->notification()->message, QStringLiteral("Please select an active business."));

    Business::Micro active;
    active.id = businessID;
    active.displayName = "Halden & Roe";
    network->setActiveBusiness(active);
    network->createShowcase();
    drainMainThread();
    ASSERT_NE(engine->navigationViewMode(), nullptr);
    const auto *create = std::get_if<NavigationViewMode::ShowcaseEdit>(&engine->navigationViewMode()->page());
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(std::holds_alternative<Business::Micro>(create->mode));
    EXPECT_EQ(std::get<Business::Micro>(create->mode).id, businessID);

    network->editShowcase(showcaseID);
    drainMainThread();
    const auto *edit = std::get_if<NavigationViewMode::ShowcaseEdit>(&engine->navigationViewMode()->page());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(std::holds_alternative<Uuid>(edit->mode));
    EXPECT_EQ(std::get<Uuid>(edit->mode), showcaseID);
    EXPECT_EQ(engine->navigationViewMode()->subtitle(), QStringLiteral("Showcase Studio"));
    EXPECT_TRUE(calls().empty()) << "the studio loads its showcase itself";
}

TEST_F(NetworkRequests, DeletingAsksFirstAndReturnsToTheWindowItReplaced)
{
    struct Case {
        const char *name;
        TestService::Reply reply;
        QString headline;
        QString message;
        QString icon;
        bool dashboard;
    };
    const Case cases[] = {
        {"200", TestService::Reply::json(""), "Success", "Your showcase was deleted.", "checkmark.circle", true},
        {"204", TestService::Reply::json("", 204), "Failure", "Your showcase could not be deleted.", "xmark.circle",
         false},
        {"404", status(404), "Failure", "Your showcase could not be deleted.", "xmark.circle", false},
        {"500", status(500), "Failure", "Your showcase could not be deleted.", "xmark.circle", false},
        {"dropped", TestService::Reply::dropped(), "Failure", "Your showcase could not be deleted.", "xmark.circle",
         false},
    };
    const std::string path = "/showcase/" + showcaseText;
    service.on("GET", "/business/private/" + businessText, TestService::Reply::json(ok(business(true))));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on("DELETE", path, c.reply);
        engine->setBaseViewMode(BaseViewMode::main(MainViewMode::businesses));
        engine->setNotification(std::nullopt);
        service.clearLog();

        network->deleteShowcase(showcaseID, businessID);
        ASSERT_TRUE(waitFor([&] { return engine->currentToast().has_value(); }));
        const ToastItem confirm = engine->currentToast()->item();
        EXPECT_EQ(confirm.headline, QStringLiteral("Please Confirm"));
        EXPECT_EQ(confirm.message,
                  QStringLiteral("You are attempting to delete this showcase. This cannot be undone. Continue?"));
        EXPECT_EQ(confirm.iconImage, QStringLiteral("trash.circle"));
        EXPECT_TRUE(calls().empty()) << "nothing is deleted before the confirmation";

        confirm.manualDismiss();
        EXPECT_FALSE(engine->currentToast());
        EXPECT_EQ(*engine->baseViewMode(), BaseViewMode::loading());
        ASSERT_TRUE(waitFor([&] { return engine->notification().has_value(); }));
        EXPECT_EQ(engine->notification()->headline, c.headline);
        EXPECT_EQ(engine->notification()->message, c.message);
        EXPECT_EQ(engine->notification()->iconImage, c.icon);
        EXPECT_EQ(*engine->baseViewMode(), BaseViewMode::main(MainViewMode::businesses)) << "the base view comes back";
        ASSERT_TRUE(waitFor([&] { return !engine->loadIndefinite(); }));
        drainMainThread();
        EXPECT_FALSE(engine->loadIndefinite());
        const auto *page = engine->navigationViewMode();
        EXPECT_EQ(page && std::holds_alternative<NavigationViewMode::BusinessViewPersonal>(page->page()), c.dashboard);
        if (c.dashboard) { // the dashboard's own request must land before the next case clears the log
            ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/business/private/" + businessText).empty(); }));
        }
        ASSERT_FALSE(service.requestsTo(path).empty());
        EXPECT_EQ(service.requestsTo(path).front().method, "DELETE");
    }

    // Cancelling only takes the question away.
    service.clearLog();
    engine->setNavigationView(nullptr);
    network->deleteShowcase(showcaseID, businessID);
    ASSERT_TRUE(waitFor([&] { return engine->currentToast().has_value(); }));
    engine->currentToast()->item().cancelDismiss();
    drainMainThread();
    EXPECT_FALSE(engine->currentToast());
    EXPECT_EQ(*engine->baseViewMode(), BaseViewMode::main(MainViewMode::businesses));
    EXPECT_FALSE(engine->loadIndefinite());
    EXPECT_TRUE(calls().empty());
}

TEST_F(NetworkRequests, ADeepLinkedShowcaseKeepsItsPageOnEveryTokenCheckOutcome)
{
    struct Case {
        const char *name;
        bool token;
        TestService::Reply check;
    };
    User::Micro micro;
    micro.id = userID;
    micro.username = "ada";
    const User::Personal user = User::Personal::make(micro, "ada@example.com", "tok-123", {}, std::nullopt,
                                                     std::nullopt, std::nullopt, true, true);
    const Case cases[] = {
        {"signed in", true, TestService::Reply::json(ok(user))},
        {"service down", true, TestService::Reply::dropped()},
        {"no token", false, status(500)},
        // Last: the session drops the rejected token, and reads the stored one only once.
        {"token rejected", true, status(401)},
    };
    Showcase::Global linked = showcase(true);
    linked.micro.modelURL = service.url(QStringLiteral("/p/loft.pelmoxmodel")).toString().toStdString();
    service.on("GET", "/showcase/" + showcaseText, TestService::Reply::json(ok(linked)));
    service.on("GET", "/p/loft.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    service.on("GET", "/curation", status(500));
    // Each load ends at the hand-off, where no model module takes the package.
    QSignalSpy loadEnded(network.get(), &Network::modelLoadFailed);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loadEnded.clear();
        secrets.items.clear();
        if (c.token)
            storeToken();
        service.on("GET", "/v1/auth/token", c.check);
        // As the program starts: nobody signed in yet.
        network->setUser(std::nullopt);
        engine->setNavigationView(nullptr);
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
        service.clearLog();

        // The link arrives before the token check has answered.
        network->setCancelGreetFlow(true);
        network->fetchShowcase(showcaseID);
        network->startGreetFlow();

        ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/p/loft.pelmoxmodel").empty(); }, 30000));
        if (c.token) {
            ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/v1/auth/token").empty(); }));
        }
        // The feed loads behind the page, for the way back.
        ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/curation").empty(); }));
        // The package is done with before the next case asks for it again.
        ASSERT_TRUE(waitFor([&] { return loadEnded.count() == 1; }, 30000));
        EXPECT_TRUE(waitFor([&] { return !engine->loadIndefinite(); })) << "loading ends without a model module";
        drainMainThread();
        EXPECT_FALSE(engine->loadIndefinite());
        ASSERT_NE(engine->navigationViewMode(), nullptr);
        const auto *page = std::get_if<NavigationViewMode::ShowcaseView>(&engine->navigationViewMode()->page());
        ASSERT_NE(page, nullptr) << "the linked page stays";
        EXPECT_TRUE(page->loader->value().has_value());
        EXPECT_EQ(service.requestsTo("/curation").size(), 1u);
        ASSERT_TRUE(spatial->tour());
        EXPECT_EQ(spatial->tour()->front().title, "Entry");
    }
}

TEST_F(NetworkRequests, APageAskedForBeforeABackDoesNotOpenAfterIt)
{
    service.on("GET", "/showcase/" + showcaseText, TestService::Reply::json("{}", 500));
    const struct {
        const char *what;
        std::function<void(Network &)> open;
    } pages[] = {
        {"a showcase", [](Network &n) { n.fetchShowcase(showcaseID); }},
        {"a user", [](Network &n) { n.fetchUser(*Uuid::parse(showcaseText)); }},
        {"a business", [](Network &n) { n.fetchBusiness(*Uuid::parse(showcaseText)); }},
    };
    for (const auto &page : pages) {
        // The page opened last has had its failure, which ends its loading.
        ASSERT_TRUE(waitFor([&] { return !engine->loadIndefinite(); })) << page.what;
        engine->setNavigationView(nullptr);
        drainMainThread();
        service.clearLog();
        // The click and the Back arrive in one batch of input, before the page is made.
        page.open(*network);
        engine->navigateBack();
        drainMainThread();
        EXPECT_EQ(engine->navigationViewMode(), nullptr) << page.what;
        for (const auto &call : calls())
            ADD_FAILURE() << page.what << ": " << call.method << " " << call.target;
        EXPECT_FALSE(engine->loadIndefinite()) << page.what;
        // Without a Back the page opens, and its request is in before the next case counts requests.
        page.open(*network);
        drainMainThread();
        EXPECT_NE(engine->navigationViewMode(), nullptr) << page.what;
        EXPECT_TRUE(waitFor([&] { return !calls().empty(); })) << page.what;
    }
}

TEST_F(NetworkRequests, ARequestRedirectedToAnotherServiceCarriesNoToken)
{
    TestService other;
    other.on("GET", "/mirror/" + showcaseText, TestService::Reply::json("{}", 500));
    service.on("GET", "/showcase/" + showcaseText,
               TestService::Reply::redirect(
                   307, other.url(QStringLiteral("/mirror/") + QString::fromStdString(showcaseText))));
    network->fetchShowcase(showcaseID);
    ASSERT_TRUE(waitFor([&] { return other.requestCount() > 0; }));
    EXPECT_EQ(service.requestsTo("/showcase/" + showcaseText).front().header("Authorization"), "Bearer tok-123");
    EXPECT_FALSE(other.requests().front().hasHeader("Authorization"));
    EXPECT_TRUE(waitFor([&] { return !engine->loadIndefinite(); }));
}

TEST_F(NetworkRequests, ADownloadToTheCacheIsHandedOverAsAFileNeverHeldInMemory)
{
    constexpr std::size_t size = std::size_t(256) << 20;
    service.on("GET", "/skies/large.hdr", TestService::Reply::generated(size));
    std::optional<std::optional<QString>> handed;
    resetPeakResidentMemory();
    const long before = peakResidentKiB();
    network->downloadToCache(service.url(QStringLiteral("/skies/large.hdr")),
                             [&](std::optional<QString> file) { handed = std::move(file); });
    ASSERT_TRUE(waitFor([&] { return handed.has_value(); }, 120000));
    const long after = peakResidentKiB();

    ASSERT_TRUE(*handed);
    EXPECT_EQ(QFileInfo(**handed).size(), qint64(size));
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, 64 * 1024) << "peak resident KiB before " << before << ", after " << after;
    QFile::remove(**handed);
}

TEST_F(NetworkRequests, ATokenTheServiceNoLongerAcceptsSignsTheUserOutAndSaysSo)
{
    network->setUser(User::Personal{});
    service.on("GET", "/showcase/" + showcaseText, status(401));
    network->fetchShowcase(showcaseID);
    ASSERT_TRUE(waitFor(
        [&] { return engine->notification() && engine->notification()->headline == QStringLiteral("Signed Out"); }));
    EXPECT_EQ(engine->notification()->message, QStringLiteral("Your session has expired. Please sign in again."));
    EXPECT_FALSE(network->token());
    EXPECT_FALSE(secrets.items.count({QStringLiteral("127.0.0.1"), QString::fromLatin1(Network::tokenAccount)}));
    EXPECT_TRUE(waitFor([&] { return !network->personal(); }));
    EXPECT_EQ(engine->baseViewMode(), BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login)));
    EXPECT_TRUE(waitFor([&] { return !engine->loadIndefinite(); }));

    // Later failures, signed out, say nothing of a session.
    drainMainThread();
    engine->setNotification(std::nullopt);
    network->fetchShowcase(showcaseID);
    ASSERT_TRUE(waitFor([&] { return engine->notification().has_value(); }));
    EXPECT_EQ(engine->notification()->headline, QStringLiteral("Networking Error"));
    EXPECT_EQ(service.requestsTo("/showcase/" + showcaseText).back().hasHeader("Authorization"), false);
}
