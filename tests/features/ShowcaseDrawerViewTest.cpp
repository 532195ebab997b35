/*
 * Drives a showcase's page against a test service. Most tests build the page through show(), which
 * hands it a record in a loader; the page reads the record there and a bookmark reply is written
 * back to it. The tests click the page's buttons and read the outcome from the page, the loader,
 * the service's request log, the engine's overlay and navigation, and the notices. Replies are
 * registered before the click or show() that asks for them, and results that arrive later are
 * awaited with waitFor or drainMainThread.
 */
#include "tests/features/ViewerHarness.h"
#include "tests/support/CutWidgets.h"
#include "tests/support/TransportIdle.h"

#include "features/discovery/SinglePinView.h"
#include "features/viewer/ShareShowcaseView.h"
#include "features/viewer/ShowcaseDrawerView.h"
#include "features/viewer/ShowcasePdfView.h"

#include "widgets/overlay/SheetDialog.h"
#include "widgets/ShareImageView.h"

#include "ui-kit/KitButton.h"
#include "ui-kit/PDFKitView.h"

#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTextCursor>

namespace {

} // namespace

class ShowcasePage : public ViewerHarness {
protected:
    // Replaces the page under test. The old page goes first and its requests run out before the
    // loader changes, so nothing late from one case reaches the next. The returned reference, like
    // any pointer taken from the page, is good until the next call.
    ShowcaseDrawerView &show(Showcase::Global record)
    {
        page.reset();
        EXPECT_TRUE(waitForIdleTransport());
        loader = loaderOf(std::move(record));
        page = std::make_unique<ShowcaseDrawerView>(*engine, *network, loader);
        page->resize(392, 560);
        page->show();
        return *page;
    }

    // Null when no overlay is open or the open one is of another type, so a test asserts it before
    // reading its fields.
    const OverlayViewMode *overlay() const
    {
        return dynamic_cast<const OverlayViewMode *>(engine->overlayView().get());
    }

    // Pages send requests of their own (pictures, tiles, documents).
    void TearDown() override
    {
        // The page has to go before the wait, since a living page could send further requests
        // while the transport is expected to fall idle.
        page.reset();
        EXPECT_TRUE(waitForIdleTransport());
    }

    // Declared before the page, so it is destroyed after it.
    engine::Loader<Showcase::Global> loader;
    std::unique_ptr<ShowcaseDrawerView> page;
};


TEST_F(ShowcasePage, OnlyHttpAddressesOpen)
{
    // The scheme decides: an address without one is refused even if a browser would complete it,
    // and empty and absent texts are refused alike.
    const struct {
        std::optional<std::string> text;
        bool opens;
    } cases[] = {
        {"https://harbour.test/loft", true},
        {"http://harbour.test/loft", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://harbour.test/loft.pdf", false},
        {"harbour.test/loft", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShowcaseDrawerView::webURL(c.text).has_value(), c.opens) << c.text.value_or("(absent)");
}

TEST_F(ShowcasePage, TheMapNeedsTwoFiniteCoordinatesInRange)
{
    // The limits themselves count as in range: -90,180 gives a map, while 91 and 181 do not. A
    // third number is allowed, a space after the comma is not. The words nan and inf can be read
    // as floating-point numbers, so a range check alone must not be relied on to refuse them:
    // comparisons with nan are false.
    const struct {
        std::optional<std::string> coordinates;
        bool map;
    } cases[] = {
        {"40.7,-74.0", true}, {"40.7,-74.0,12", true}, {"40.7, -74.0", false},
        {"40.7", false},      {"north,-74.0", false},  {"nan,-74.0", false},
        {"inf,0", false},     {"91,0", false},         {"0,181", false},
        {"", false},          {std::nullopt, false},   {"-90,180", true},
        {"90,-180", true},
    };
    for (const auto &c : cases) {
        Showcase::Global record = harbourLoft();
        record.micro.coordinates = c.coordinates;
        show(record);
        EXPECT_EQ(page->map() != nullptr, c.map) << c.coordinates.value_or("(absent)");
    }
}

TEST_F(ShowcasePage, TheInformationShowsTheDrawerBeneathIt)
{
    show(harbourLoft());
    // A red layer under the page: the information's margin shows it, as it shows the drawer's backdrop.
    auto *beneath = new QWidget(page.get());
    QPalette red = beneath->palette();
    red.setColor(QPalette::Window, Qt::red);
    beneath->setPalette(red);
    // A plain QWidget paints its palette's Window colour only with this set; without it the layer
    // would be invisible.
    beneath->setAutoFillBackground(true);
    beneath->setGeometry(page->rect());
    // A new child lies on top of its siblings and would hide the page's content.
    beneath->lower();
    // A child added to a parent already on screen stays hidden until it is shown.
    beneath->show();
    drainMainThread();
    const auto *scroll = page->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll && scroll->widget());
    // Two pixels in from the left edge, at half the height, lies in the margin beside the
    // information's content.
    const QPoint margin = scroll->widget()->mapTo(page.get(), QPoint(2, scroll->widget()->height() / 2));
    EXPECT_EQ(page->grab().toImage().pixelColor(margin), QColor(Qt::red));
}

TEST_F(ShowcasePage, TheBookmarkFollowsTheServicesReply)
{
    show(harbourLoft());
    EXPECT_EQ(page->bookmarkSymbol(), QStringLiteral("bookmark"));
    const std::string path = std::string("/toggleSavedShowcase/") + upperShowcaseID;
    service.on("GET", "/v1/user", TestService::Reply::json("{}", 404));
    // The order matters, as both replies act on the same page: the first turns bookmark into
    // bookmark.fill, the second turns it back. The other way round, the first wait would end at
    // once on the starting symbol.
    const struct {
        const char *reply;
        const char *symbol;
        const char *message;
    } replies[] = {
        {"true", "bookmark.fill", "Harbour Loft / Added to your saves."},
        {"false", "bookmark", "Harbour Loft / Removed from your saves."},
    };
    for (const auto &r : replies) {
        service.on("PUT", path, TestService::Reply::json(r.reply));
        // The log keeps the earlier round's request, so the check is for one more than before, not
        // for one.
        const std::size_t before = service.requestsTo(path).size();
        page->bookmarkButton()->click();
        ASSERT_TRUE(waitFor([&] { return page->bookmarkSymbol() == QString::fromLatin1(r.symbol); })) << r.reply;
        EXPECT_EQ(service.requestsTo(path).size(), before + 1);
        EXPECT_EQ(loader->value()->isSaved, std::optional(std::string(r.reply) == "true"));
        EXPECT_TRUE(notices->messages.contains(QString::fromUtf8(r.message))) << r.message;
    }
}

TEST_F(ShowcasePage, ABookmarkReplyIsWrittenOnlyToTheShowcaseStillShown)
{
    show(harbourLoft());
    const std::string path = std::string("/toggleSavedShowcase/") + upperShowcaseID;
    TestService::Reply slow = TestService::Reply::json("true");
    // The delay leaves time to put the other showcase in the loader before the reply arrives.
    slow.delay = std::chrono::milliseconds(300);
    service.on("PUT", path, slow);
    page->bookmarkButton()->click();
    Showcase::Global other = harbourLoft();
    other.micro.id = Uuid::parse("11111111-2222-4333-8444-555555555555");
    other.micro.title = "Garden House";
    loader->setValue(other);
    // The notice tells that the reply has been handled. Without this wait the check below would
    // pass merely because nothing had arrived yet.
    ASSERT_TRUE(waitFor([&] { return !notices->messages.isEmpty(); }));
    drainMainThread();
    // This tests that the optional holds no value, so a written false would fail as well as a
    // written true.
    EXPECT_FALSE(loader->value()->isSaved) << "the reply belonged to the other showcase";

    // Without an id nothing is sent.
    Showcase::Global unsaved = harbourLoft();
    unsaved.micro.id.reset();
    show(unsaved);
    const std::size_t before = service.requestsTo(path).size();
    page->bookmarkButton()->click();
    drainMainThread();
    EXPECT_EQ(service.requestsTo(path).size(), before);
}

TEST_F(ShowcasePage, ThePdfCardLoadsWithoutBlockingAndSaysNoPdfWhenItCannot)
{
    TestService::Reply brochure = TestService::Reply::fixture("brochure.pdf");
    // Held back, the document cannot be there yet when the card is checked for its loading state.
    brochure.delay = std::chrono::milliseconds(200);
    service.on("GET", "/files/brochure.pdf", brochure);
    // The state is the one expected of the card, where there is one, and of the full PDF page. An
    // address that gets no card still has a PDF page, which must say that there is none.
    const struct {
        const char *what;
        std::optional<std::string> pdfURL;
        bool card;
        ShowcasePdfView::State state;
    } cases[] = {
        {"served", served("/files/brochure.pdf"), true, ShowcasePdfView::State::shown},
        {"404", served("/files/missing.pdf"), true, ShowcasePdfView::State::failed},
        {"a local file", "file://" + TestService::fixturePath("brochure.pdf").toStdString(), false,
         ShowcasePdfView::State::failed},
        {"absent", std::nullopt, false, ShowcasePdfView::State::failed},
    };
    for (const auto &c : cases) {
        Showcase::Global record = harbourLoft();
        record.micro.pdfURL = c.pdfURL;
        show(record);
        ASSERT_EQ(page->pdfCard() != nullptr, c.card) << c.what;
        if (c.card) {
            EXPECT_EQ(page->pdfCard()->state(), ShowcasePdfView::State::loading) << c.what;
            ASSERT_TRUE(waitFor([&] { return page->pdfCard()->state() == c.state; })) << c.what;
        }
        page->setMode(ShowcaseDrawerView::Mode::pdf);
        ASSERT_TRUE(page->pdfPage());
        ASSERT_TRUE(waitFor([&] { return page->pdfPage()->state() == c.state; })) << c.what;
        if (c.state == ShowcasePdfView::State::failed)
            EXPECT_EQ(page->pdfPage()->message(), QStringLiteral("No PDF")) << c.what;
        else
            EXPECT_EQ(page->pdfPage()->document()->pageCount(), 2) << c.what;
    }
}

TEST_F(ShowcasePage, LinksOpenOverTheWindowAndTheBusinessCardOpensItsPage)
{
    Showcase::Global record = harbourLoft();
    record.micro.websiteURL = "https://harbour.test/loft";
    record.micro.pdfURL = served("/files/brochure.pdf");
    service.on("GET", "/files/brochure.pdf", TestService::Reply::fixture("brochure.pdf"));
    const std::string businessPath = "/business/6B0C1F2E-3A4D-4E5F-8A9B-0C1D2E3F4A5B";
    // The record itself is not needed: the test looks at the request and at the page navigated to,
    // so a 404 will do.
    service.on("GET", businessPath, TestService::Reply::json("{}", 404));
    show(record);

    ASSERT_TRUE(page->websiteButton());
    page->websiteButton()->click();
    ASSERT_TRUE(overlay());
    EXPECT_EQ(overlay()->kind, OverlayViewMode::Kind::website);
    EXPECT_EQ(overlay()->url, QUrl(QStringLiteral("https://harbour.test/loft")));

    page->setMode(ShowcaseDrawerView::Mode::pdf);
    auto *expand = page->findChild<KitButton *>(QString(), Qt::FindChildrenRecursively);
    for (KitButton *button : page->findChildren<KitButton *>())
        if (button->accessibleName() == QStringLiteral("Open Full Size"))
            expand = button;
    ASSERT_TRUE(expand);
    expand->click();
    // The website overlay was not closed in between, so it is the kind that shows the click
    // replaced it.
    EXPECT_EQ(overlay()->kind, OverlayViewMode::Kind::pdf);
    EXPECT_EQ(page->mode(), ShowcaseDrawerView::Mode::pdf) << "the PDF stays in the drawer behind the overlay";

    page->setMode(ShowcaseDrawerView::Mode::meta);
    ASSERT_TRUE(page->businessCard()->isEnabled());
    page->businessCard()->click();
    ASSERT_TRUE(waitFor([&] { return service.requestsTo(businessPath).size() == 1; }));
    ASSERT_TRUE(engine->navigationViewMode());
    EXPECT_TRUE(std::holds_alternative<engine::NavigationViewMode::BusinessView>(engine->navigationViewMode()->page()));

    // A business without id: the card is shown, disabled.
    record.micro.business.id.reset();
    show(record);
    EXPECT_FALSE(page->businessCard()->isEnabled());
}

TEST_F(ShowcasePage, ImagesAndTheShareSheet)
{
    Showcase::Global record = harbourLoft();
    // Just the first can be fetched from the service, yet the other two keep their places as image
    // views.
    record.micro.imageURLs = {served("/img/a.jpg"), "not a url", "file:///etc/hostname"};
    show(record);
    ASSERT_EQ(page->images().size(), 3u) << "one image view per address";

    // In a window of the main window's size, beside its other content.
    QWidget window;
    window.resize(1280, 800);
    page->setParent(&window);
    // The window deletes its children, but the page belongs to the fixture's unique_ptr and would
    // be deleted twice. Declared after the window, the guard runs before the window's destructor,
    // also when an assertion ends the test early.
    const auto keepPage = qScopeGuard([&] { page->setParent(nullptr); });
    // With the page's 392 by 560 this is the window's lower right corner: 888 + 392 = 1280 and 240
    // + 560 = 800.
    page->move(888, 240);
    window.show();
    page->shareButton()->click();
    ASSERT_TRUE(page->shareSheet());
    SheetDialog &sheet = *page->shareSheet();
    auto *share = qobject_cast<ShareShowcaseView *>(sheet.content());
    ASSERT_TRUE(share);
    EXPECT_EQ(share->linkText()->toPlainText(),
              service.baseURL() + QStringLiteral("/showcase/") + QString::fromLatin1(upperShowcaseID));
    // Over the whole window, every part of the sheet whole, down to the link's last line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return share->height() >= share->heightForWidth(share->width()); }));
    // The button sits in the page, but a sheet parented to the page would be clipped to the
    // drawer.
    EXPECT_EQ(sheet.parentWidget(), &window);
    EXPECT_EQ(sheet.geometry(), window.rect());
    EXPECT_EQ(cutWidgets(*sheet.card()), std::vector<std::string>());
    QTextCursor end(share->linkText()->document());
    end.movePosition(QTextCursor::End);
    // cursorRect is in viewport coordinates, so a bottom edge below the viewport's height would
    // mean the last line is cut off or has to be scrolled to.
    EXPECT_LE(share->linkText()->cursorRect(end).bottom(), share->linkText()->viewport()->height());
    share->closeButton().click();
    // The sheet may outlive the click for a while; the second click has to find it gone to prove
    // that a new one opens.
    ASSERT_TRUE(waitFor([&] { return !page->shareSheet(); }));
    page->shareButton()->click();
    EXPECT_TRUE(page->shareSheet()) << "closed, the button opens it again";
}
