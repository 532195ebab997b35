/*
 * Drives the sheet that shows a legal document and takes the user's acceptance, with a test
 * service answering the requests. A test sets the replies, opens the sheet over the shared auth
 * and engine objects and uses its button or menu. The outcome is read from the service's request
 * log, from the user held by auth, and from the notification or overlay left on the engine.
 * Replies arrive later, so the tests wait for a state before they check it.
 */
#include "tests/service/account/AccountTesting.h"
#include "tests/ui-kit/PdfFixture.h"

#include "service/account/OrvInterfacePreview.h"
#include "widgets/account/ComplianceView.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/PDFKitView.h"

#include "foundation/coding/JsonCoding.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace account_testing;
using Mode = ComplianceView::Mode;

namespace {

// The first address points at the service, so loading the document is answered by the PDF that the
// fixture registers.
ComplianceResponse document(const TestService &service, const std::string &title)
{
    return {service.url(QStringLiteral("/legal/document.pdf")).toString().toStdString(), "https://pelmox.com/legal",
            title, "March 3, 2025"};
}

User::Personal acceptedUser(bool terms, bool privacy)
{
    User::Personal user = personal(std::nullopt);
    user.hasAcceptedTermsAndConditions = terms;
    user.hasAcceptedPrivacyPolicy = privacy;
    return user;
}

// findChildren searches the whole tree below the widget, so labels of nested views are included.
QStringList labelTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Registers a two-page PDF and ties auth to the engine before a test runs. Sheets are locals of
// the test bodies, so they are destroyed before the members they refer to.
class ComplianceViewTest : public ::testing::Test {
protected:
    ComplianceViewTest()
    {
        auth.engine = &engine;
        service.on("GET", "/legal/document.pdf",
                   {200, makePdf(2).toStdString(), {{"Content-Type", "application/pdf"}}});
    }

    // An empty binding falls back to the document that auth holds for the mode. A test passes its
    // own to choose the document independently of the mode.
    std::unique_ptr<ComplianceView> sheet(Mode mode, ComplianceView::Binding binding = {})
    {
        auto view = std::make_unique<ComplianceView>(mode, binding ? binding : ComplianceView::documentOf(auth, mode),
                                                     auth, ComplianceView::userRefresh(auth), engine);
        view->resize(640, 720);
        view->show();
        return view;
    }

    // Covers the requests since the last clearLog(), so the size of the result tells whether a
    // call went out once, repeatedly or not at all.
    std::vector<TestService::ReceivedRequest> requestsTo(const std::string &method, const std::string &path) const
    {
        std::vector<TestService::ReceivedRequest> found;
        for (const auto &request : service.requests())
            if (request.method == method && request.path == path)
                found.push_back(request);
        return found;
    }

    // The order of these members matters: auth is built from service.baseURL() and is given a
    // pointer to engine, so both come before it. Destruction runs in reverse, and auth goes first.
    IsolatedHome home;
    TestService service;
    OrvInterfacePreview engine;
    TestAuthService auth{service.baseURL()};
};

} // namespace

TEST_F(ComplianceViewTest, ShowsTheSkeletonUntilTheDocumentArrivesThenTheDocument)
{
    // Nothing has been fetched yet, so auth has no terms to show and there is nothing to accept.
    auto view = sheet(Mode::terms);
    EXPECT_EQ(view->documentView().state(), RecordViewBase::State::skeleton);
    EXPECT_EQ(view->acceptButton(), nullptr);
    EXPECT_TRUE(labelTexts(*view).contains(QStringLiteral("Terms and Conditions")));
    auto *skeletonPdf = view->findChild<PDFKitView *>();
    ASSERT_NE(skeletonPdf, nullptr);
    EXPECT_TRUE(skeletonPdf->url().isEmpty()) << "the placeholder fetches nothing";

    service.on("GET", "/v1/compliance/terms",
               TestService::Reply::json(json_coding::encodeString(document(service, "Terms of Use"))));
    // The sheet is already open and is not told about the fetch; it has to follow the change in
    // auth by itself.
    auth.fetchTerms();
    ASSERT_TRUE(waitFor([&] { return view->documentView().state() == RecordViewBase::State::content; }));

    // Heading, button and menu now take their wording from the document's own title, no longer
    // from the mode's "Terms and Conditions".
    const QStringList texts = labelTexts(*view);
    EXPECT_TRUE(texts.contains(QStringLiteral("Terms of Use")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Effective March 3, 2025")));
    ASSERT_NE(view->acceptButton(), nullptr);
    EXPECT_EQ(view->acceptButton()->text(), QStringLiteral("Accept Terms of Use"));
    QStringList items;
    for (const QAction *action : view->menu()->actions())
        items << (action->isSeparator() ? QStringLiteral("--") : action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Accept Terms of Use"), QStringLiteral("Decline Terms of Use"),
                                  QStringLiteral("--"), QStringLiteral("View web version")}));

    // The search starts at current() because the skeleton had a PDF view as well, and a search
    // from the sheet might return that one.
    auto *pdf = view->documentView().current()->findChild<PDFKitView *>();
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->url(), service.url(QStringLiteral("/legal/document.pdf")));
    EXPECT_TRUE(waitFor([&] { return pdf->pageCount() == 2; }));
}

TEST_F(ComplianceViewTest, AcceptingPostsTheModesAcceptanceClosesAtOnceAndRefreshesTheUser)
{
    struct Case {
        Mode mode;
        std::string path;
        User::Personal refreshed;
    };
    // Both refreshed users have accepted the terms, because that is the flag the wait below
    // watches; the privacy flag tells the two rounds apart.
    const std::vector<Case> cases{
        {Mode::terms, "/v1/compliance/terms", acceptedUser(true, false)},
        {Mode::privacy, "/v1/compliance/privacy", acceptedUser(true, true)},
    };
    auth.storeToken(QStringLiteral("token-1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Log, user and notification are reset in each round, otherwise the second could pass on
        // what the first left behind.
        service.clearLog();
        auth.setUser(acceptedUser(false, false));
        engine.setNotification(std::nullopt);
        service.on("POST", c.path, TestService::Reply::json("", 200));
        service.on("GET", "/v1/auth/token",
                   {200, json_coding::encodeString(c.refreshed), {}, std::chrono::milliseconds(150)});
        // The binding holds the terms in both modes: the mode alone chooses the call.
        const ComplianceResponse terms = document(service, "Terms of Use");
        auto view = sheet(c.mode, [terms] { return std::optional(terms); });
        QSignalSpy dismissed(view.get(), &ComplianceView::dismissRequested);

        QTest::mouseClick(view->acceptButton(), Qt::LeftButton);
        // Read without waiting for a reply, so the request to close cannot depend on the answer to
        // the post.
        EXPECT_EQ(dismissed.count(), 1) << "closed before the answer";
        // The refreshed user is held back for 150 ms, so the sheet is gone by the time it arrives.
        // Thanks and refresh have to work without the view.
        view.reset();

        ASSERT_TRUE(waitFor([&] { return auth.personal()->hasAcceptedTermsAndConditions; }));
        EXPECT_EQ(auth.personal()->hasAcceptedPrivacyPolicy, c.refreshed.hasAcceptedPrivacyPolicy);
        const auto posts = requestsTo("POST", c.path);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].header("Authorization"), "Bearer token-1");
        EXPECT_EQ(requestsTo("GET", "/v1/auth/token").size(), 1u);
        ASSERT_TRUE(engine.notification());
        EXPECT_EQ(engine.notification()->headline, QStringLiteral("Terms of Use"));
        EXPECT_EQ(engine.notification()->message, QStringLiteral("Thank you for accepting."));
        EXPECT_EQ(engine.notification()->iconImage, QStringLiteral("checkmark.circle"));
    }
}

TEST_F(ComplianceViewTest, ARefusedAcceptanceSaysSoAndStillRefreshesTheUser)
{
    auth.storeToken(QStringLiteral("token-1"));
    auth.setTerms(document(service, "Terms of Use"));
    // 204 lies in HTTP's success range but counts as a refusal here, unlike the 200 of the other
    // tests.
    service.on("POST", "/v1/compliance/terms", TestService::Reply::json("", 204));
    service.on("GET", "/v1/auth/token",
               TestService::Reply::json(json_coding::encodeString(acceptedUser(false, false))));
    auto view = sheet(Mode::terms);
    view->menu()->actions().at(0)->trigger();

    // This test sets no user beforehand, so one that is not null shows that the refresh took place
    // despite the refusal.
    settle([&] { return auth.user() != nullptr; });
    ASSERT_TRUE(engine.notification());
    EXPECT_EQ(engine.notification()->notificationType, NotificationItem::NotificationType::warning);
    EXPECT_EQ(engine.notification()->message,
              QStringLiteral("Your acceptance could not be recorded. You will be asked again."));
    EXPECT_FALSE(auth.user()->hasAcceptedTermsAndConditions());
}

TEST_F(ComplianceViewTest, WithoutATokenTheThanksComeButTheUserIsNotRefreshed)
{
    auth.setTerms(document(service, "Terms of Use"));
    service.on("POST", "/v1/compliance/terms", TestService::Reply::json("", 200));
    auto view = sheet(Mode::terms);
    QTest::mouseClick(view->acceptButton(), Qt::LeftButton);

    // Without a stored token the refresh ends in an error before any request is sent, and that
    // error is the sign to wait for. The acceptance is still posted, only without an Authorization
    // header.
    settle([&] { return !auth.errors.empty(); });
    ASSERT_EQ(auth.errors.size(), 1u);
    EXPECT_EQ(auth.errors[0].message, QStringLiteral("Could not authenticate user."));
    EXPECT_EQ(auth.errors[0].level, OrvDebugLevel::production);
    ASSERT_TRUE(engine.notification());
    EXPECT_EQ(engine.notification()->message, QStringLiteral("Thank you for accepting."));
    EXPECT_FALSE(requestsTo("POST", "/v1/compliance/terms")[0].hasHeader("Authorization"));
    EXPECT_TRUE(requestsTo("GET", "/v1/auth/token").empty());
}

TEST_F(ComplianceViewTest, DeclineAndWebVersionCloseTheSheetWithoutARequest)
{
    auth.setTerms(document(service, "Terms of Use"));
    auto view = sheet(Mode::terms);
    QSignalSpy dismissed(view.get(), &ComplianceView::dismissRequested);
    // The separator takes index 2, so the web version is at index 3.
    const QList<QAction *> items = view->menu()->actions();

    items.at(1)->trigger(); // Decline
    // The sheet only asks to be closed. Nothing in this test acts on the signal, so the same view
    // can serve the second action.
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(engine.overlayView(), nullptr);

    items.at(3)->trigger(); // View web version
    EXPECT_EQ(dismissed.count(), 2);
    // The cast gives null for another type of overlay as well as for none, so the next check
    // covers both.
    const auto overlay = std::dynamic_pointer_cast<const OverlayViewMode>(engine.overlayView());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->kind, OverlayViewMode::Kind::website);
    EXPECT_EQ(overlay->url, QUrl(QStringLiteral("https://pelmox.com/legal")));
    // A stray request would reach the log only after a moment, so it gets 50 ms to appear.
    QTest::qWait(50);
    EXPECT_TRUE(requestsTo("POST", "/v1/compliance/terms").empty());
}

TEST_F(ComplianceViewTest, AddressesThatAreNotWebAddressesOpenNothing)
{
    // Each string is used as both the document's and the web version's address, so one round
    // covers the PDF view and the menu item.
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "not a url at all", ""}) {
        SCOPED_TRACE(address);
        auth.setTerms(ComplianceResponse{address, address, "Terms of Use", "today"});
        engine.setOverlayView(nullptr);
        auto view = sheet(Mode::terms);
        EXPECT_TRUE(view->findChild<PDFKitView *>()->url().isEmpty());
        QAction *web = view->menu()->actions().at(3);
        EXPECT_FALSE(web->isEnabled());
        // Called directly, past the disabled menu item: the method has to refuse the address by
        // itself too.
        view->showWebVersion();
        EXPECT_EQ(engine.overlayView(), nullptr);
    }
}
