// The environment page against the local test service: sky cells and their shared downloads, the
// tab bar, the controls and the geospatial sun.
#include "EditingSession.h"

#include "features/editing/EnvironmentControlsPage.h"
#include "features/editing/EnvironmentDrawerView.h"
#include "features/editing/GeospatialSunPage.h"
#include "features/editing/SkyboxApplier.h"
#include "features/editing/SkyboxCell.h"
#include "features/editing/SliderRow.h"

#include "session/DownloadRegistry.h"
#include "scene/InertModule.h"
#include "scene/Sun.h"
#include "scene/modules/EnvironmentModule.h"
#include "widgets/DateTimeZoneEdit.h"

#include "platform/scene/Light.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/SectionGrid.h"

#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/support/TileFixtures.h"

#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using E = SpatialEventBridge;

// The intensities 2.5 and 7 both differ from 1, so a test can see which of them took effect: the
// sky of one picture ends with a lighting intensity of 2.5 and a sun light still at 1.0, the sky
// of two pictures with a sun light at 7.0.
SkyboxData::Micro sky(const QString &background, const QString &lighting, const std::string &title)
{
    SkyboxData::Micro made;
    made.backgroundImageURL = background.toStdString();
    made.lightingEnvironmentImageURL = lighting.toStdString();
    made.title = title;
    made.lightingEnvironmentIntensity = 2.5f;
    made.sunIntensity = 7;
    return made;
}

} // namespace

// Runs a real environment module behind the session's hub and records the kind of each hub event
// in order. The members depend on their order of declaration: the service has to exist before the
// session asks for its address, and the subscription is declared last so that it goes before the
// vector its callback writes to.
class EnvironmentDrawerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the kind is kept, so tests compare plain lists of cases. Events sent while the
        // session was being built come before this subscription and are not in the list.
        token = session.spatial->event().subscribe([this](const E &value) { sent.push_back(value.kind()); });
    }

    // Cells and the module work with full addresses, while replies are registered and requests
    // counted by bare path, hence the two helpers.
    QString address(const QString &path) const { return service.baseURL() + path; }
    std::size_t requestsTo(const std::string &path) const { return service.requestsTo(path).size(); }
    // Reads the light node itself, so an intensity counts only once it has arrived at the scene.
    float sunLight() const { return environment->sun()->sunLightNode()->light()->intensity.value(); }

    TestService service;
    // Must stay above the session: editingModules writes the module's address here while the
    // session is initialised, and a null initialiser running after that would wipe it out. The
    // session's hub owns the module.
    EnvironmentModule *environment = nullptr;
    EditingSession session{editingModules(&environment), service.baseURL()};
    DownloadRegistry registry;
    std::vector<E::Case> sent;
    Subscription token;
};

// Follows one sky from the first download to the cache. The same address serves as background and
// lighting, which is the case where a single transfer has to be enough for both.
TEST_F(EnvironmentDrawerTest, ASkyOfOnePictureIsFetchedOnceAppliedOnceAndThenServedFromTheCache)
{
    TestService::Reply slow = pictureReply(Qt::blue, {8, 4});
    // The 300 ms delay holds the reply back while the three taps are made, so the second and third
    // meet a transfer that is still open.
    slow.delay = std::chrono::milliseconds(300);
    service.on("GET", "/sky/one.png", slow);
    SkyboxCell cell(sky(address("/sky/one.png"), address("/sky/one.png"), "Blue"), *session.spatial, registry);
    EXPECT_TRUE(cell.isEnabled());
    EXPECT_TRUE(cell.showsDownloadBadge());
    EXPECT_EQ(cell.titleText(), QStringLiteral("Blue"));

    // Taps during the transfer neither stack transfers nor apply twice.
    cell.click();
    cell.click();
    cell.click();
    ASSERT_TRUE(waitFor([this] { return !sent.empty(); }, 10000));
    // Gives events already queued a chance to run, so that a second application waiting in the
    // queue would show up in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("/sky/one.png"), 1u);
    // One address for both roles yields a single background event and no lighting event, yet the
    // module reports that address for both roles and takes over the intensity of 2.5.
    EXPECT_EQ(sent, std::vector<E::Case>{E::Case::setBackgroundImage});
    EXPECT_FALSE(cell.showsDownloadBadge());
    EXPECT_EQ(environment->activeSkyboxBackgroundImageURL(), address("/sky/one.png"));
    EXPECT_EQ(environment->activeSkyboxLightingEnvironmentImageURL(), address("/sky/one.png"));
    EXPECT_EQ(environment->lightingEnvironmentIntensity(), 2.5);
    EXPECT_EQ(sunLight(), 1.0f); // one picture: the sun is not touched

    // A cell made later for the same sky finds it cached: applied again, nothing asked of the service.
    sent.clear();
    SkyboxCell again(sky(address("/sky/one.png"), address("/sky/one.png"), "Blue"), *session.spatial, registry);
    // The badge is already absent before any tap, so the new cell learns of the cached picture
    // when it is made. After the tap the request count still stands at 1.
    EXPECT_FALSE(again.showsDownloadBadge());
    again.click();
    ASSERT_TRUE(waitFor([this] { return !sent.empty(); }));
    EXPECT_EQ(requestsTo("/sky/one.png"), 1u);
}

// Two different addresses need two downloads, and the sky is complete only when three events have
// been sent: background, lighting picture, lighting intensity.
TEST_F(EnvironmentDrawerTest, ASkyOfTwoPicturesShowsBothTogetherAndItsSunIntensityReachesTheSunLight)
{
    service.on("GET", "/sky/back.png", pictureReply(Qt::red, {8, 4}));
    TestService::Reply lightingReply = pictureReply(Qt::yellow, {8, 4});
    // Makes the lighting picture arrive well after the background, so the two transfers do not end
    // together.
    lightingReply.delay = std::chrono::milliseconds(200);
    service.on("GET", "/sky/light.png", lightingReply);
    SkyboxCell cell(sky(address("/sky/back.png"), address("/sky/light.png"), "Two"), *session.spatial, registry);
    cell.click();
    // Waits for three events and then compares the whole list, so a wrong order or an extra event
    // sent by then fails the test as well.
    ASSERT_TRUE(waitFor([this] { return sent.size() >= 3; }, 10000));
    EXPECT_EQ(sent, (std::vector<E::Case>{E::Case::setBackgroundImage, E::Case::setLightingEnvironmentImage,
                                          E::Case::setLightingEnvironmentIntensity}));
    // Unlike the sky of one picture, this one carries its sunIntensity of 7 through to the light.
    EXPECT_EQ(sunLight(), 7.0f);
    EXPECT_EQ(environment->activeSkyboxLightingEnvironmentImageURL(), address("/sky/light.png"));
    EXPECT_EQ(environment->activeSkyboxBackgroundImageURL(), address("/sky/back.png"));
}

// Covers three ways to fail: an HTTP error, a body that is no image, and a picture reply that is
// cut short. Each has to end in the failed signal, with no event sent to the hub.
TEST_F(EnvironmentDrawerTest, FailedOrUndecodablePicturesApplyNothingAndStoreNothingUsable)
{
    service.on("GET", "/sky/missing.png", TestService::Reply::json("{}", 404));
    TestService::Reply garbage;
    garbage.body = "not a picture";
    service.on("GET", "/sky/garbage.png", garbage);
    service.on("GET", "/sky/cut.png", pictureReply(Qt::green, {8, 4}).cut(10));

    // The counter below rises on taps of cells made later, so it relies on of() giving the applier
    // that those cells use for the same hub and registry.
    SkyboxApplier &applier = SkyboxApplier::of(*session.spatial, registry);
    int failures = 0;
    QObject::connect(&applier, &SkyboxApplier::failed, [&failures] { ++failures; });
    const QStringList paths{QStringLiteral("/sky/missing.png"), QStringLiteral("/sky/garbage.png"),
                            QStringLiteral("/sky/cut.png")};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Remembers the count before the tap, so each round waits for its own failure and is not
        // satisfied by one from an earlier round.
        const int before = failures;
        SkyboxCell cell(sky(address(path), address(path), "Bad"), *session.spatial, registry);
        cell.click();
        ASSERT_TRUE(waitFor([&] { return failures > before; }, 10000));
        // The badge stays and the address is not cached, which leaves the cell ready for another
        // attempt.
        EXPECT_TRUE(cell.showsDownloadBadge());
        EXPECT_FALSE(DownloadRegistry::isCached(QUrl(address(path))));
    }
    EXPECT_TRUE(sent.empty());
    // A second tap fetches the undecodable picture again.
    SkyboxCell cell(sky(address(paths[1]), address(paths[1]), "Bad"), *session.spatial, registry);
    cell.click();
    // Four is the three failures of the loop plus this one. Two requests for the garbage path show
    // that the second tap went back to the service and did not reuse a stored file.
    ASSERT_TRUE(waitFor([&] { return failures == 4; }, 10000));
    EXPECT_EQ(requestsTo("/sky/garbage.png"), 2u);

    // Only web addresses are fetched.
    SkyboxCell local(sky(QStringLiteral("file:///etc/passwd"), QStringLiteral("file:///etc/passwd"), "Local"),
                     *session.spatial, registry);
    EXPECT_FALSE(local.isEnabled());
}

// Works on the registry directly, without a cell: three fetches of one address share a transfer,
// and each callback has its own fate.
TEST_F(EnvironmentDrawerTest, ATapDuringATransferJoinsItAndItsCompletionOutlivesTheCell)
{
    // Slows the reply down so that the later fetches find the first one still running.
    service.on("GET", "/sky/paced.png", pictureReply(Qt::cyan, {8, 4}).paced(64, std::chrono::milliseconds(20)));
    const QUrl url(address("/sky/paced.png"));
    int done = 0;
    // The sums tell the callbacks apart: each of the two without a context adds 1 when it receives
    // a path, the one with a context would add 100. A result of 102 would mean that the dropped
    // callback ran, and 1 that a joined fetch was lost.
    registry.fetch(url, [&done](std::optional<QString> path) { done += path.has_value(); });
    {
        // The context is destroyed at the end of this block, before the event loop has had a
        // chance to deliver the reply.
        QObject context;
        registry.fetch(
            url, [&done](std::optional<QString>) { done += 100; }, &context);
    }
    registry.fetch(url, [&done](std::optional<QString> path) { done += path.has_value(); });
    EXPECT_TRUE(registry.isFetching(url));
    ASSERT_TRUE(waitFor([&] { return !registry.isFetching(url); }, 10000));
    EXPECT_EQ(done, 2); // the callback bound to a gone context is dropped
    EXPECT_EQ(requestsTo("/sky/paced.png"), 1u);
    EXPECT_TRUE(DownloadRegistry::isCached(url));
}

// Walks through the tabs of a shown drawer: to the controls, back to the catalogue by way of a
// category, then to the geospatial page.
TEST_F(EnvironmentDrawerTest, TabsSwitchPagesJumpToACategoryAndTheGeospatialPageRaisesTheDrawer)
{
    std::vector<SkyboxGroup> groups;
    for (const SkyboxCategory category : CaseList<SkyboxCategory>::all) {
        SkyboxGroup group{category, {}};
        // Six cells in each category make the catalogue taller than its viewport, since the jump
        // below can be seen only if there is something to scroll.
        for (int i = 0; i < 6; ++i)
            group.data.push_back(sky(address("/sky/none.png"), address("/sky/none.png"), std::to_string(i)));
        groups.push_back(group);
    }
    session.spatial->setSkyboxGroups(groups);
    session.spatial->setMode(Spatial::Mode::environment);
    // Starts with the short drawer so that the later change to tall can only come from the
    // geospatial tab.
    session.spatial->setDrawerMode(BottomSheetMode::short_);
    EnvironmentDrawerView drawer(*session.spatial, *session.engine, *session.network, registry,
                                 testMapSettings(service));
    drawer.resize(424, 500);
    drawer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&drawer));
    ASSERT_EQ(drawer.catalogue()->sectionCount(), 6);

    drawer.modeButton(EnvironmentDrawerView::Mode::controls)->click();
    EXPECT_EQ(drawer.mode(), EnvironmentDrawerView::Mode::controls);
    // The drawer narrows while the catalogue is hidden: its layout is stale until it shows again.
    drawer.resize(300, 640);
    // Position of the night section in the catalogue, counted from 0. It depends on the order in
    // which the categories are listed.
    const int night = 4;
    // Taken while the catalogue is hidden, so it still belongs to the layout for a width of 424.
    // The last check of the jump compares against it to prove that the sections were laid out anew
    // for 300.
    const double staleTop = drawer.catalogue()->placement().sections[night].header->top();
    // A category leads back to the catalogue at once, which scrolls to it in its new layout.
    QScrollBar *scroll = drawer.catalogueScrollArea()->verticalScrollBar();
    drawer.categoryButton(SkyboxCategory::night)->click();
    EXPECT_EQ(drawer.mode(), EnvironmentDrawerView::Mode::skyboxes);
    // No scroll target may be left pending once the click has returned.
    EXPECT_FALSE(drawer.scrollTarget());
    // A function and not a value, because the layout may still change between two polls.
    const auto top = [&] { return int(drawer.catalogue()->placement().sections[night].header->top()); };
    // A section near the end cannot reach the top of the viewport, as the bar stops at its
    // maximum: with a top of 900 and a maximum of 700, the expected value is 700. The test for
    // more than 0 keeps an unscrolled catalogue from passing.
    ASSERT_TRUE(
        waitFor([&] { return scroll->value() > 0 && scroll->value() == std::min(top(), scroll->maximum()); }, 5000));
    EXPECT_NE(top(), int(staleTop));

    drawer.modeButton(EnvironmentDrawerView::Mode::geoSpatial)->click();
    EXPECT_EQ(session.spatial->drawerMode(), BottomSheetMode::tall);
    // Leaving the geospatial page does not lower the drawer again.
    drawer.modeButton(EnvironmentDrawerView::Mode::controls)->click();
    EXPECT_EQ(session.spatial->drawerMode(), BottomSheetMode::tall);
}

// Checks that the sun is placed only once a location is known, and that learning the place's time
// zone changes the time shown but not the instant.
TEST_F(EnvironmentDrawerTest, GeospatialPassesPlaceTheSunAndShowThePlaceInItsOwnTime)
{
    service.on("GET", "/geocoder/reverse",
               TestService::Reply::json(R"({"lat": "48.8566", "lon": "2.3522", "name": "Paris",
                   "address": {"city": "Paris", "country": "France", "country_code": "fr"}})"));
    GeospatialSunPage page(*session.spatial, *session.engine, *session.network, testMapSettings(service));
    std::vector<E::PositionSun> placed;
    // A second subscription, because the fixture's own keeps only kinds and this test needs the
    // coordinates and time. The returned token has to be held for as long as events are wanted.
    auto positions = session.spatial->event().subscribe([&placed](const E &value) {
        if (const auto *sun = value.as<E::PositionSun>())
            placed.push_back(*sun);
    });

    // Neither a pick nor a known location.
    page.appeared();
    // The session installs a position source factory that returns null, so the page has no current
    // location to fall back on and must tell the user.
    ASSERT_TRUE(waitFor([this] { return !session.notices->messages.isEmpty(); }));
    EXPECT_EQ(session.notices->messages,
              QStringList{QStringLiteral("Geospatial Error / Please select a location or enable current location "
                                         "before selecting a date and time for geospatial sun simulation.")});
    EXPECT_TRUE(placed.empty());

    const QDateTime instant(QDate(2026, 6, 21), QTime(10, 0), Qt::UTC);
    page.dateEdit()->setInstant(instant);
    // The signal is emitted by hand, and without a location even an edited time places nothing.
    page.dateEdit()->instantEdited(instant); // as an edit of the field would
    ASSERT_EQ(placed.size(), 0u);
    page.selectLocation({48.8566, 2.3522});
    // The first placement is there as soon as selectLocation returns; the second needs the event
    // loop. Both must carry the same coordinates and the same instant, so the later one cannot
    // have shifted the sun.
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_TRUE(waitFor([&] { return placed.size() == 2; }, 10000));
    for (const E::PositionSun &sun : placed) {
        EXPECT_EQ(sun.latitude, 48.8566);
        EXPECT_EQ(sun.longitude, 2.3522);
        EXPECT_EQ(sun.time, instant);
    }
    EXPECT_EQ(page.placeName()->text(), QStringLiteral("Paris"));
    // 10:00 UTC is noon in Paris in June.
    EXPECT_EQ(page.dateEdit()->field()->dateTime().time(), QTime(12, 0));
}

// One rule covers both odd cases: a wall time in a gap or an overlap is read with the offset in
// force before the change. In Paris on 29 March, 02:30 minus one hour is 01:30 UTC, which the
// clock then shows as 03:30; on 25 October, 02:30 minus two hours is 00:30 UTC.
TEST(DateTimeZoneEdit, WallTimesInGapsMoveForwardAndInOverlapsTakeTheEarlierInstant)
{
    struct Case {
        const char *zone;
        QDate date;
        QTime wall;
        QDateTime instant; // UTC
    };
    const auto utc = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    // The offsets can be checked by hand. New York's gap takes UTC-5, so 02:30 becomes 07:30, and
    // its overlap UTC-4, so 01:30 becomes 05:30. Lord Howe stands at UTC+10:30 before its change,
    // so 02:15 falls on 15:45 of the previous day.
    const Case cases[] = {
        {"Europe/Paris", {2026, 6, 21}, {12, 0}, utc(2026, 6, 21, 10, 0)},         // summer time
        {"Europe/Paris", {2026, 1, 15}, {12, 0}, utc(2026, 1, 15, 11, 0)},         // winter time
        {"Europe/Paris", {2026, 3, 29}, {2, 30}, utc(2026, 3, 29, 1, 30)},         // gap: shows 03:30
        {"Europe/Paris", {2026, 10, 25}, {2, 30}, utc(2026, 10, 25, 0, 30)},       // overlap: the first 02:30
        {"America/New_York", {2026, 3, 8}, {2, 30}, utc(2026, 3, 8, 7, 30)},       // gap
        {"America/New_York", {2026, 11, 1}, {1, 30}, utc(2026, 11, 1, 5, 30)},     // overlap
        {"Australia/Lord_Howe", {2026, 10, 4}, {2, 15}, utc(2026, 10, 3, 15, 45)}, // half-hour gap
        {"Asia/Kolkata", {2026, 3, 29}, {2, 30}, utc(2026, 3, 28, 21, 0)},         // no transitions
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.date.toString(Qt::ISODate).toStdString());
        const QTimeZone zone(c.zone);
        // Stops here if the system's time zone data lacks the zone, since the comparison would
        // then say nothing about the conversion.
        ASSERT_TRUE(zone.isValid());
        EXPECT_EQ(DateTimeZoneEdit::instantOf(c.date, c.wall, zone), c.instant);
    }

    // The field edits in the zone: a gap time moves to where the clock really stands.
    DateTimeZoneEdit edit(utc(2026, 3, 28, 12, 0));
    edit.setTimeZone(QTimeZone("Europe/Paris"));
    // On the day before the change Paris is still one hour ahead, so 12:00 UTC shows as 13:00.
    EXPECT_EQ(edit.field()->dateTime().time(), QTime(13, 0));
    std::vector<QDateTime> edited;
    QObject::connect(&edit, &DateTimeZoneEdit::instantEdited, [&edited](const QDateTime &t) { edited.push_back(t); });
    // The value is labelled UTC, but the editor reads its digits as wall time in the chosen zone.
    // That lets the field hold 02:30 on a day when Paris has no such time.
    edit.field()->setDateTime(QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC));
    // Exactly one announcement: the field's own correction from 02:30 to 03:30 must not be
    // reported as a second edit.
    EXPECT_EQ(edited, std::vector<QDateTime>{utc(2026, 3, 29, 1, 30)});
    EXPECT_EQ(edit.field()->dateTime().time(), QTime(3, 30));
    // Another zone shows the same instant; it announces nothing.
    edit.setTimeZone(QTimeZone("America/New_York"));
    EXPECT_EQ(edit.instant(), utc(2026, 3, 29, 1, 30));
    // New York is already on summer time, so 01:30 UTC less four hours is 21:30 on the evening
    // before.
    EXPECT_EQ(edit.field()->dateTime().time(), QTime(21, 30));
    EXPECT_EQ(edited.size(), 1u);
}
