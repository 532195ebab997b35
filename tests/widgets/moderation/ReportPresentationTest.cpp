/*
 * Follows a report from presentReport to the service and back to the user. presentReport puts a
 * modal on the interface, the fixture builds the form from that modal, and submitting the form
 * closes the modal and sends the request. The reply then decides both the value handed to the
 * caller and the notification shown. Other cases cover closing the form, having no interface and
 * having no token.
 */
#include "tests/service/account/AccountTesting.h"

#include "service/account/OrvInterfacePreview.h"
#include "widgets/moderation/ReportPresentation.h"
#include "widgets/moderation/ReportView.h"
#include "ui-kit/KitButton.h"

#include <gtest/gtest.h>

using namespace account_testing;

namespace {

using Modal = ModerateModal<TestAuthService>;

class ReportPresentationTest : public ::testing::Test {
protected:
    // presentReport is given only auth, so the interface it opens the modal on has to be reachable
    // from there.
    ReportPresentationTest() { auth.engine = &engine; }

    // The report form the root overlay would show for the current modal.
    std::unique_ptr<ReportView> shownForm()
    {
        // The cast gives null both when no modal is set and when it is of another type, so null
        // means that no report form would be shown.
        const auto *modal = dynamic_cast<const Modal *>(engine.modal().get());
        if (!modal || !modal->reportCase())
            return nullptr;
        // The form gets the modal's own completion, so submitting it runs the sending code that
        // presentReport prepared.
        return std::make_unique<ReportView>(engine, modal->reportCase()->reportable, modal->reportCase()->completion);
    }

    IsolatedHome home;
    TestService service;
    // Declared before auth, which keeps a plain pointer to it and is therefore destroyed first.
    OrvInterfacePreview engine;
    TestAuthService auth{service.baseURL()};
    User::Micro reported = personal(std::nullopt).micro;
};

} // namespace

TEST_F(ReportPresentationTest, TheFinishedReportIsSentAndTheOutcomeShown)
{
    struct Case {
        TestService::Reply reply;
        bool received;
        const char *message;
    };
    // Of these replies only the empty 200 counts as received. The 201 with a body, the 500 and the
    // dropped connection all end in the same failure message.
    const std::vector<Case> cases{
        {TestService::Reply::json("", 200), true, "Your report was received. Thank you."},
        {TestService::Reply::json("{}", 201), false, "Your report could not be sent. Please try again."},
        {TestService::Reply::json("", 500), false, "Your report could not be sent. Please try again."},
        {TestService::Reply::dropped(), false, "Your report could not be sent. Please try again."},
    };
    auth.storeToken(QStringLiteral("token-1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The request log is emptied for each case, so the count of one below covers this report
        // alone.
        service.clearLog();
        service.on("POST", "/v1/moderate/report", c.reply);
        Received<bool> outcome;
        presentReport(auth, reported, outcome.sink());
        auto form = shownForm();
        ASSERT_TRUE(form);
        form->choose(ReportCategory::harassment);
        form->submit();
        // The modal is gone as soon as submit returns, before any reply is awaited.
        EXPECT_EQ(engine.modal(), nullptr);

        // Waits for the first call; the check after it then makes sure there was exactly one.
        settle([&] { return outcome.calls > 0; });
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.value, c.received);
        ASSERT_EQ(service.requestCount(), 1u);
        const auto request = service.requests()[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/moderate/report");
        EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
        // Compared as text, so the order of the fields counts too. The additional information is
        // sent as an empty string although nothing was typed.
        EXPECT_EQ(request.body, R"({"category":"harassment","additionalInformation":"","schema":"user","modelID":")"
                                    + reported.id->string() + R"("})");
        ASSERT_TRUE(engine.notification());
        EXPECT_EQ(engine.notification()->headline, QStringLiteral("Ingrid Holm"));
        EXPECT_EQ(engine.notification()->message, QString::fromLatin1(c.message));
    }
}

TEST_F(ReportPresentationTest, ClosingSendsNothingAndWithoutAnInterfaceNothingOpens)
{
    Received<bool> outcome;
    presentReport(auth, reported, outcome.sink());
    auto form = shownForm();
    ASSERT_TRUE(form);
    form->choose(ReportCategory::spam);
    form->closeButton().click();
    // Gives a request sent by mistake time to reach the service before the count is read.
    QTest::qWait(100);
    EXPECT_EQ(engine.modal(), nullptr);
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FALSE(engine.notification());

    // Without an interface the call must return without opening anything. The modal was already
    // empty after the close above.
    auth.engine = nullptr;
    presentReport(auth, reported, outcome.sink());
    EXPECT_EQ(engine.modal(), nullptr);
}

// No token is stored here, so the report must still go out and succeed, just without the
// Authorization header.
TEST_F(ReportPresentationTest, WithoutATokenTheReportGoesOutUnauthorised)
{
    service.on("POST", "/v1/moderate/report", TestService::Reply::json("", 200));
    Received<bool> outcome;
    presentReport(auth, reported, outcome.sink());
    auto form = shownForm();
    form->choose(ReportCategory::other);
    form->submit();
    settle([&] { return outcome.calls > 0; });
    EXPECT_EQ(outcome.value, true);
    EXPECT_FALSE(service.requests()[0].hasHeader("Authorization"));
}
