/*
 * Drives the business pages against a test service and reads the outcome back from the views. The
 * fixture builds a business record in memory, hands it to a view and drains the main thread, so a
 * test can inspect the finished layout. Static helpers such as the showcase sort and the storage
 * text are called directly, without a page. Where a click leads to a request, the reply is
 * registered first, and the test then waits for the request or for the view's new state, because
 * both arrive through the event loop.
 */
#include "tests/features/BusinessFixtures.h"

#include "features/business/BusinessMetaView.h"
#include "features/business/BusinessTeamView.h"
#include "features/business/BusinessView.h"
#include "features/business/GlobalBusinessView.h"
#include "features/business/PersonalBusinessView.h"
#include "features/discovery/ShowcaseGrid.h"

#include "widgets/loading/RecordViewBase.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/SectionGrid.h"

#include <QLabel>

namespace {

Showcase::Global edited(const char *title, std::optional<Timestamp> date)
{
    Showcase::Global showcase;
    showcase.micro.title = title;
    showcase.micro.editedDate = date;
    return showcase;
}

// The last argument stands in for a missing edit date. Here it is 15 December, later than both
// dated entries, so the two undated showcases lead. Equal dates keep their input order: "Monday"
// stays ahead of "Monday again", which calls for a stable sort.
TEST(BusinessShowcaseOrder, NewestFirstWithUneditedAsNow)
{
    const Timestamp monday = *Timestamp::parseIso8601("2026-12-07T10:00:00Z");
    const Timestamp tuesday = *Timestamp::parseIso8601("2026-12-08T10:00:00Z");
    const auto sorted = BusinessView::sortedShowcases({edited("Monday", monday), edited("never", std::nullopt),
                                                       edited("Tuesday", tuesday), edited("Monday again", monday),
                                                       edited("never again", std::nullopt)},
                                                      *Timestamp::parseIso8601("2026-12-15T00:00:00Z"));
    std::vector<std::string> titles;
    for (const auto &showcase : sorted)
        titles.push_back(showcase.micro.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"never", "never again", "Tuesday", "Monday", "Monday again"}));
}

class BusinessPage : public BusinessHarness {
protected:
    // Coordinates and showcases are left to the caller because absence is itself a case under
    // test: nullopt means the field is missing, while an empty vector is a list with nothing in
    // it.
    static Business::Global business(std::optional<std::string> coordinates,
                                     std::optional<std::vector<Showcase::Global>> showcases)
    {
        Business::Global global;
        global.micro.id = Uuid::parse(businessID);
        global.micro.displayName = "Halden";
        global.micro.legalName = "Halden LLC";
        global.micro.coordinates = std::move(coordinates);
        global.showcases = std::move(showcases);
        // A team of exactly one gives the membership test a single button to click. The member
        // gets a random id of its own, so a profile request carrying adaID can only have taken the
        // user's id.
        BusinessTeamMember::Global member;
        member.id = Uuid::random();
        member.user = person(adaID, "ada");
        member.role = TeamRole::projectManager;
        global.team = {member};
        return global;
    }

    // The fixed size matters to tests that compare positions or heights, since two views shown
    // this way differ only in their record and in allowEdit.
    std::unique_ptr<BusinessView> show(Business::Global global, bool allowEdit)
    {
        auto view = std::make_unique<BusinessView>(std::move(global), allowEdit, *network);
        view->resize(1000, 900);
        view->show();
        drainMainThread();
        return view;
    }
};

TEST_F(BusinessPage, TheMapNeedsReadableCoordinates)
{
    struct Case {
        std::optional<std::string> coordinates;
        bool map;
    };
    // Two numbers with a comma between them are required: "40.7" lacks the second, "north,west"
    // has the comma but no numbers, and a semicolon does not separate.
    const Case cases[] = {{std::nullopt, false}, {"north,west", false},  {"40.7", false},
                          {"40.7,-111.9", true}, {"-33.86,151.2", true}, {"40.7;-111.9", false}};
    for (const Case &c : cases) {
        BusinessView view(business(c.coordinates, std::nullopt), false, *network);
        EXPECT_EQ(view.mapFocus().has_value(), c.map) << c.coordinates.value_or("absent");
    }
    // Latitude comes first in the text. Reading "-33.86,151.2" the wrong way round would give a
    // longitude of -33.86 here.
    BusinessView view(business("-33.86,151.2", std::nullopt), false, *network);
    EXPECT_DOUBLE_EQ(view.mapFocus()->longitude, 151.2);
}

TEST_F(BusinessPage, ShowcasesHeaderAlwaysGridOnlyForAList)
{
    auto absent = show(business(std::nullopt, std::nullopt), false);
    EXPECT_EQ(absent->showcasesHeader().text(), QStringLiteral("Project Showcases"));
    EXPECT_FALSE(absent->showcaseGrid());
    auto empty = show(business(std::nullopt, std::vector<Showcase::Global>{}), false);
    // An assertion rather than an expectation, because the next line dereferences the grid.
    ASSERT_TRUE(empty->showcaseGrid());
    EXPECT_TRUE(empty->showcaseGrid()->showcases().empty());
    // Visitors never see Edit and Delete on the cards; the dashboard's members do.
    EXPECT_FALSE(empty->showcaseGrid()->allowEdit());
    auto dashboard = show(business(std::nullopt, std::vector<Showcase::Global>{}), true);
    EXPECT_TRUE(dashboard->showcaseGrid()->allowEdit());
}

TEST_F(BusinessPage, ThePublicPageStartsFiftyPointsLower)
{
    auto page = show(business(std::nullopt, std::nullopt), false);
    auto dashboard = show(business(std::nullopt, std::nullopt), true);
    // Both first cells must exist before their positions are read. Subtracting one y from the
    // other cancels the layout the two pages share and leaves the 50 points alone.
    ASSERT_TRUE(waitFor([&] { return page->informationGrid().cell(0, 0) && dashboard->informationGrid().cell(0, 0); }));
    EXPECT_EQ(page->informationGrid().cell(0, 0)->y() - dashboard->informationGrid().cell(0, 0)->y(), 50);
}

TEST_F(BusinessPage, DescriptionClicksToggleFourAndAllLines)
{
    Business::Global global = business(std::nullopt, std::nullopt);
    global.micro.description = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten";
    auto view = show(global, false);
    ASSERT_TRUE(waitFor([&] { return view->informationGrid().cell(0, 1); }));
    // The guarded pointer turns null when the label is destroyed, which is how the test notices
    // that the click replaced the label instead of resizing it.
    QPointer<QLabel> description = qobject_cast<QLabel *>(view->informationGrid().cell(0, 1));
    ASSERT_TRUE(description);
    const int collapsed = description->height();
    // Measured while still collapsed, this is the height the full text needs at the present width,
    // and the expanded label must match it exactly.
    const int whole = description->heightForWidth(description->width());
    EXPECT_LT(collapsed, whole);
    QTest::mouseClick(description, Qt::LeftButton);
    EXPECT_TRUE(view->expandDescription());
    // Both halves are needed: without the first, the lookup could return the old label before the
    // page has rebuilt the cell.
    ASSERT_TRUE(waitFor([&] { return !description && view->informationGrid().cell(0, 1); }));
    auto *expanded = qobject_cast<QLabel *>(view->informationGrid().cell(0, 1));
    ASSERT_TRUE(expanded);
    EXPECT_EQ(expanded->height(), whole);
    QTest::mouseClick(expanded, Qt::LeftButton);
    EXPECT_FALSE(view->expandDescription());
}

TEST_F(BusinessPage, WebsitesOpenOnlyOverHttpAndMembersOpenTheirProfiles)
{
    struct Case {
        const char *website;
        bool opens;
    };
    for (const Case &c : {Case{"https://halden.example", true}, Case{"javascript:alert(1)", false},
                          Case{"file:///etc/passwd", false}, Case{"halden example", false}}) {
        // Drops the overlay of the previous case. Otherwise the https page opened first would
        // still be there when "javascript:alert(1)" is tried.
        engine->setOverlayView(nullptr);
        Business::Micro micro;
        micro.displayName = "Halden";
        micro.websiteURL = c.website;
        BusinessMetaView meta(micro, *network);
        meta.websiteButton().click();
        // The cast gives null both when there is no overlay and when the overlay is of another
        // kind, so either counts as not opened.
        const auto *overlay = dynamic_cast<const OverlayViewMode *>(engine->overlayView().get());
        EXPECT_EQ(overlay != nullptr, c.opens) << c.website;
        if (overlay) {
            EXPECT_EQ(overlay->url, QUrl(QString::fromLatin1(c.website)));
        }
    }

    service.on("GET", "/v1/user", TestService::Reply::json(json(User::Global{})));
    BusinessTeamView team(business(std::nullopt, std::nullopt).team, *network);
    ASSERT_EQ(team.memberButtons().size(), 1u);
    team.memberButtons().front()->click();
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/v1/user").empty(); }));
    EXPECT_EQ(service.requestsTo("/v1/user").front().target, std::string("/v1/user?id=") + adaID);
    ASSERT_TRUE(engine->navigationViewMode());
    EXPECT_TRUE(std::holds_alternative<engine::NavigationViewMode::UserView>(engine->navigationViewMode()->page()));
}

TEST_F(BusinessPage, TheDashboardShowsTheStorageUsed)
{
    struct Case {
        std::optional<std::int64_t> bytes;
        const char *text;
    };
    // Units are decimal and rounded to at most two places: 1'500'000 bytes give 1.5 MB, and
    // 2'345'678'901 give 2.35 GB. A missing count reads the same as zero, and a single byte takes
    // the singular.
    for (const Case &c : {Case{std::nullopt, "Zero KB Used"}, Case{0, "Zero KB Used"}, Case{1, "1 byte Used"},
                          Case{1'500'000, "1.5 MB Used"}, Case{2'345'678'901, "2.35 GB Used"}}) {
        Business::Personal personal;
        personal.totalBytesUsed = c.bytes;
        EXPECT_EQ(PersonalBusinessView::storageText(personal).toStdString(), c.text);
    }
    Business::Personal personal;
    personal.micro.id = Uuid::parse(businessID);
    personal.totalBytesUsed = 1'500'000;
    // A loader made from a finished record lets the label be checked straight after construction,
    // with no wait for a request.
    PersonalBusinessView dashboard(std::make_shared<NetworkLoader<Business::Personal>>(personal), *network);
    auto *storage = dashboard.findChild<QLabel *>(QStringLiteral("storage"));
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->text(), QStringLiteral("1.5 MB Used"));
    // Edit Business opens the member's view of the business in the edit form.
    const std::string path = std::string("/business/private/") + businessID;
    service.on("GET", path, TestService::Reply::json(json(personal)));
    auto *edit = dashboard.findChild<KitButton *>(QStringLiteral("editBusiness"));
    ASSERT_TRUE(edit);
    edit->click();
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo(path).empty(); }));
    ASSERT_TRUE(engine->navigationViewMode());
    EXPECT_TRUE(std::holds_alternative<engine::NavigationViewMode::BusinessEdit>(engine->navigationViewMode()->page()));
}

TEST_F(BusinessPage, AFailedDashboardLoadShowsTheFailureNotLoading)
{
    const std::string path = std::string("/business/private/") + businessID;
    service.on("GET", path, TestService::Reply::json(R"({"reason":"down"})", 500));
    // This loader is given a request instead of a record, so the view has to go through a real
    // load and meet the 500 reply.
    auto loader = std::make_shared<NetworkLoader<Business::Personal>>(
        network.get(), NetworkLoader<Business::Personal>::Request{service.url(QString::fromStdString(path)), token,
                                                                  QStringLiteral("GET"), std::nullopt});
    PersonalBusinessView dashboard(loader, *network);
    auto *view = dashboard.findChild<RecordViewBase *>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return view->state() == RecordViewBase::State::failure; }));
}

} // namespace
