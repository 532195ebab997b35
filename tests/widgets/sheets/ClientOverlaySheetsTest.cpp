/*
 * Drives the overlay window's compliance and modal sheets from outside. Canned HTTP replies decide
 * which documents the user still has to accept, engine.setModal() or presentReport() asks for a
 * modal, and the tests watch which sheet the window then holds. Showing the overlay starts the
 * greet flow, so a test's token replies have to be in place before show(). Sheets come and go as
 * the event loop turns, which is why most checks wait for a state before they look at a sheet's
 * content.
 */
#include "tests/service/account/AccountTesting.h"
#include "tests/support/CutWidgets.h"

#include "service/account/OrvInterfacePreview.h"
#include "widgets/moderation/ReportPresentation.h"
#include "widgets/overlay/OrvMain.h"
#include "widgets/sheets/ClientOverlaySheets.h"
#include "ui-kit/KitButton.h"

#include "foundation/coding/JsonCoding.h"

#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

using namespace account_testing;

namespace {

// Neither a report nor a moderation modal, so it ends up with the function the fixture hands to
// the sheets, which answers with a label.
struct AppModal : ModalRepresentable {};

// The two flags are the whole difference between the users in these tests; together they decide
// which document is still due.
User::Personal signedIn(bool terms, bool privacy)
{
    User::Personal user = personal(std::nullopt);
    user.hasAcceptedTermsAndConditions = terms;
    user.hasAcceptedPrivacyPolicy = privacy;
    return user;
}

// Only the title varies, because shownDocument() tells the documents apart by the title on the
// accept button.
std::string documentJson(const std::string &title)
{
    return json_coding::encodeString(ComplianceResponse{"", "https://pelmox.com/legal", title, "May 1, 2025"});
}

class ClientOverlaySheetsTest : public ::testing::Test {
protected:
    ClientOverlaySheetsTest()
    {
        // The engine and the token are set before the overlay exists, so its first show() already
        // finds a stored token to sign in with.
        auth.engine = &engine;
        auth.storeToken(QStringLiteral("token-1"));
        service.on("GET", "/v1/compliance/terms", TestService::Reply::json(documentJson("Terms of Use")));
        service.on("GET", "/v1/compliance/privacy", TestService::Reply::json(documentJson("Privacy Policy")));
        overlay = std::make_unique<OrvMain>(new QWidget, auth, engine, sheets);
        overlay->resize(900, 700);
    }

    // Null both when no sheet is up and when the sheet holds some other widget, so callers can
    // test a single pointer.
    ComplianceView *complianceView() const
    {
        return overlay->complianceSheet() ? qobject_cast<ComplianceView *>(overlay->complianceSheet()->content())
                                          : nullptr;
    }

    // The sheet's view once it shows its document.
    ComplianceView *shownDocument(const QString &title) const
    {
        // The view is looked up afresh on every turn: the sheet may not be up yet, the previous
        // document's view may still be there, and the button carries the title only once the
        // document has loaded.
        waitFor([&] {
            ComplianceView *view = complianceView();
            return view && view->acceptButton() && view->acceptButton()->text() == QStringLiteral("Accept ") + title;
        });
        return complianceView();
    }

    // Members are destroyed from the bottom up, so the overlay goes before the sheets, auth,
    // engine and service it was built on. The service also has to precede auth, whose initialiser
    // asks for its address.
    IsolatedHome home;
    TestService service;
    OrvInterfacePreview engine;
    TestAuthService auth{service.baseURL()};
    ClientOverlaySheets<TestAuthService> sheets{
        auth, engine, [](const ModalRepresentable &) { return new QLabel(QStringLiteral("App modal")); }};
    std::unique_ptr<OrvMain> overlay;
};

} // namespace

TEST_F(ClientOverlaySheetsTest, AcceptingTheTermsLeadsToThePrivacyPolicyThenToNoSheet)
{
    // One reply per expected fetch of the user: nothing accepted, then the terms, then both. The
    // accepting POSTs below answer with an empty body, so the new flags appear in this sequence
    // alone.
    service.onSequence("GET", "/v1/auth/token",
                       {TestService::Reply::json(json_coding::encodeString(signedIn(false, false))),
                        TestService::Reply::json(json_coding::encodeString(signedIn(true, false))),
                        TestService::Reply::json(json_coding::encodeString(signedIn(true, true)))});
    service.on("POST", "/v1/compliance/terms", TestService::Reply::json("", 200));
    service.on("POST", "/v1/compliance/privacy", TestService::Reply::json("", 200));
    overlay->show(); // the greet flow signs the user in

    ComplianceView *terms = shownDocument(QStringLiteral("Terms of Use"));
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->mode(), ComplianceView::Mode::terms);
    terms->acceptButton()->click();
    // The old view may be gone by now, so its pointer is compared and not followed. Either outcome
    // counts: no sheet, or a sheet with another view.
    EXPECT_TRUE(waitFor([&] { return !overlay->complianceSheet() || complianceView() != terms; })) << "closed at once";

    ComplianceView *privacy = shownDocument(QStringLiteral("Privacy Policy"));
    ASSERT_TRUE(privacy);
    EXPECT_EQ(privacy->mode(), ComplianceView::Mode::privacy);
    privacy->acceptButton()->click();
    EXPECT_TRUE(waitFor([&] { return auth.personal()->hasAcceptedPrivacyPolicy; }));
    // Gives the event loop time to bring up a further sheet, so the check below sees a settled
    // state and not a gap between two sheets.
    QTest::qWait(50);
    EXPECT_FALSE(overlay->complianceSheet());
}

TEST_F(ClientOverlaySheetsTest, ADeclinedDocumentComesBackAtTheNextGreetFlow)
{
    service.on("GET", "/v1/auth/token", TestService::Reply::json(json_coding::encodeString(signedIn(false, false))));
    overlay->show();
    ComplianceView *terms = shownDocument(QStringLiteral("Terms of Use"));
    ASSERT_TRUE(terms);
    terms->menu()->actions().at(1)->trigger(); // Decline
    EXPECT_TRUE(waitFor([&] { return !overlay->complianceSheet(); }));

    // The user still has both documents open, yet a change of user outside the greet flow must not
    // bring the declined sheet back.
    auth.setUser(signedIn(false, false)); // any later change keeps it closed
    QTest::qWait(50);
    EXPECT_FALSE(overlay->complianceSheet());

    // Showing the window again runs the greet flow once more. The token route still answers with
    // the same unaccepted user, so the terms are due again.
    overlay->hide();
    overlay->show();
    EXPECT_TRUE(shownDocument(QStringLiteral("Terms of Use")));
    // Declining stays local: over both rounds the service must have seen no POST.
    for (const auto &request : service.requests())
        EXPECT_NE(request.method, "POST") << request.path;
}

TEST_F(ClientOverlaySheetsTest, ModalsShowTheReportFormTheBlockConfirmationOrTheAppsContent)
{
    overlay->show();
    presentReport(auth, personal(std::nullopt).micro, {});
    ASSERT_TRUE(waitFor([&] { return overlay->modalSheet() != nullptr; }));
    EXPECT_TRUE(qobject_cast<ReportView *>(overlay->modalSheet()->content()));
    engine.setModal(nullptr);
    ASSERT_TRUE(waitFor([&] { return !overlay->modalSheet(); }));

    bool blocked = false;
    engine.setModal(std::make_shared<ModerateModal<TestAuthService>>(
        ModerateModal<TestAuthService>::block(personal(std::nullopt).micro, [&](bool b) { blocked = b; })));
    ASSERT_TRUE(waitFor([&] { return overlay->modalSheet() != nullptr; }));
    auto *block = qobject_cast<BlockView *>(overlay->modalSheet()->content());
    ASSERT_TRUE(block);
    // The callback is checked right after the click, so it has to run within it. The test does not
    // clear the modal itself; the sheet must close as a result of the click.
    block->blockButton().click();
    EXPECT_TRUE(blocked);
    ASSERT_TRUE(waitFor([&] { return !overlay->modalSheet(); }));

    engine.setModal(std::make_shared<AppModal>());
    ASSERT_TRUE(waitFor([&] { return overlay->modalSheet() != nullptr; }));
    auto *label = qobject_cast<QLabel *>(overlay->modalSheet()->content());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("App modal"));
}

TEST_F(ClientOverlaySheetsTest, EverySheetCoversTheWindowWithAllOfItsContentShown)
{
    service.on("GET", "/v1/auth/token", TestService::Reply::json(json_coding::encodeString(signedIn(false, false))));
    overlay->resize(1280, 800);
    // An ASSERT inside a lambda leaves just the lambda, so the test carries on with the next
    // sheet; the trace names the sheet that failed.
    const auto expectWhole = [&](SheetDialog *sheet, const char *what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(sheet);
        const QWidget *content = sheet->content();
        // The sheet follows its content's layout as the event loop turns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return content->height() >= content->sizeHint().height(); }));
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->geometry(), overlay->rect());
        // A point near the corner lies outside the card, so the hit must be the sheet itself. For
        // the modals this also puts them above the terms sheet, which is not dismissed in this
        // test.
        EXPECT_EQ(overlay->childAt(QPoint(4, 4)), sheet) << "over what the window showed";
        EXPECT_GE(content->width(), content->sizeHint().width());
        EXPECT_GE(content->height(), content->sizeHint().height());
        EXPECT_EQ(cutWidgets(*sheet->card()), std::vector<std::string>());
    };

    // The terms, as the greet flow brings them up.
    overlay->show();
    ASSERT_TRUE(shownDocument(QStringLiteral("Terms of Use")));
    expectWhole(overlay->complianceSheet(), "terms");

    presentReport(auth, personal(std::nullopt).micro, {});
    ASSERT_TRUE(waitFor([&] { return overlay->modalSheet() != nullptr; }));
    expectWhole(overlay->modalSheet(), "report");
    auto *report = qobject_cast<ReportView *>(overlay->modalSheet()->content());
    ASSERT_TRUE(report);
    // Measured before a reason is chosen, as the baseline the grown card is compared with.
    const int shortForm = overlay->modalSheet()->card()->height();
    // A reason adds the details and the button: the sheet grows to show them.
    report->reasonButton(ReportCategory::harassment)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->modalSheet()->card()->height() > shortForm; }));
    expectWhole(overlay->modalSheet(), "report with its details");
    engine.setModal(nullptr);
    ASSERT_TRUE(waitFor([&] { return !overlay->modalSheet(); }));

    engine.setModal(std::make_shared<ModerateModal<TestAuthService>>(
        ModerateModal<TestAuthService>::block(personal(std::nullopt).micro, [](bool) {})));
    ASSERT_TRUE(waitFor([&] { return overlay->modalSheet() != nullptr; }));
    expectWhole(overlay->modalSheet(), "block");
}
