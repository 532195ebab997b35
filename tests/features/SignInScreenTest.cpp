/*
 * Drives the sign-in screen with simulated keys and clicks against a test service, then compares
 * the requests that arrived, the notices shown and the mode the view ends in. The SignInScreen
 * fixture sets up one AuthView over the harness's network and engine, and a mode change updates
 * both engine and view. Tests that loop reuse that view, so each round clears the request log and
 * the notices first. Results arrive asynchronously: a test waits for a notice or for the submit
 * button, drains the main thread, and then counts, so that queued work is included.
 */
#include "tests/session/NetworkHarness.h"
#include "tests/support/StdoutCapture.h"

#include "features/account/AuthView.h"

#include "foundation/coding/JsonCoding.h"
#include "ui-kit/KitButton.h"

#include <QLineEdit>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {

using engine::AuthMode;
using engine::BaseViewMode;
using engine::OnboardMode;

// The body of a successful login reply. It is encoded from a User::Personal with the app's own
// JSON coding rather than written by hand, so it follows the model when that changes. The token is
// a parameter so that a test can look for it afterwards.
std::string signedInJson(const std::string &token)
{
    User::Micro micro{.id = Uuid::parse("6F1B5C1E-8F0A-4B7C-9D2E-3A4B5C6D7E8F"),
                      .username = "user",
                      .firstName = "First",
                      .lastName = "Last"};
    return json_coding::encodeString(
        User::Personal::make(micro, "user@example.com", token, {}, {}, {}, {}, true, true));
}

} // namespace

// The sign-in screen as the main view shows it: its mode changes go through the engine's base view.
class SignInScreen : public NetworkHarness {
protected:
    SignInScreen()
    {
        // Starts from an empty secret store, so no saved entry plays a part in the tests.
        secrets.items.clear();
        engine->setBaseViewMode(BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login)));
        // A request for the curation gets a definite error instead of content.
        service.on("GET", "/curation", TestService::Reply::json("{}", 500));
        // The callback uses the view member, which stays null until make_unique has returned. It
        // may therefore run only after the view is constructed.
        view = std::make_unique<AuthView>(*network, *engine, AuthMode::login, [this](AuthMode mode) {
            engine->setBaseViewMode(BaseViewMode::onboarding(OnboardMode::auth(mode)));
            view->showMode(mode);
        });
        view->resize(1100, 800);
        view->show();
    }

    // Replaces the content of the field with this placeholder. A missing field fails the test, but
    // ASSERT returns from this helper only, so the calling test goes on.
    void type(const QString &placeholder, const QString &text)
    {
        QLineEdit *field = view->field(placeholder);
        ASSERT_TRUE(field) << placeholder.toStdString();
        // The view is reused between rounds, so without this the new text would be added to the
        // old.
        field->clear();
        // Key clicks carry Latin-1 only; other text is inserted as an input method would.
        bool latin = true;
        // The bound used is ASCII, tighter than Latin-1: é is U+00E9, above 0x80. A single such
        // character sends the whole text through insert. Empty text counts as latin and leaves the
        // field cleared.
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(field, text);
        else
            field->insert(text);
    }

    // Also false when the engine has no base view mode.
    bool onboarding() const
    {
        const auto mode = engine->baseViewMode();
        return mode && mode->kind() == BaseViewMode::Kind::onboarding;
    }

    // Copies of the logged POST requests whose path is exactly this one, in the order of the log.
    // Tests use its size to prove that a request went out once.
    std::vector<TestService::ReceivedRequest> posts(const std::string &path) const
    {
        std::vector<TestService::ReceivedRequest> out;
        for (const auto &r : service.requests())
            if (r.method == "POST" && r.path == path)
                out.push_back(r);
        return out;
    }

    // A member of the derived fixture, so it is destroyed before the members of NetworkHarness.
    std::unique_ptr<AuthView> view;
};

TEST_F(SignInScreen, LogInSendsOneBasicPostAndLeavesOnSuccessOrStaysAndSaysWhy)
{
    const std::string password = "Pa55-w0rd!sekret";
    // The successful round comes first and changes the engine's mode and the user, so both have to
    // be put back for the 401 round.
    for (const int status : {200, 401}) {
        SCOPED_TRACE(status);
        service.clearLog();
        notices->messages.clear();
        // Each reply carries a marker, tok-fresh or reply-body, that can be searched for later in
        // the printed output and the notices.
        const std::string reply = status == 200 ? signedInJson("tok-fresh") : R"({"reason":"reply-body-401"})";
        service.on("POST", "/v1/auth/login", TestService::Reply::json(reply, status));
        // A successful login takes the engine out of onboarding. Engine and view are both returned
        // to the login form here.
        engine->setBaseViewMode(BaseViewMode::onboarding(OnboardMode::auth(AuthMode::login)));
        view->showMode(AuthMode::login);
        // Typed in mixed case on purpose: the header checked below holds the address in lower
        // case.
        type(QStringLiteral("email"), QStringLiteral("User@Example.com"));
        type(QStringLiteral("password"), QString::fromStdString(password));
        std::string printed;
        {
            // Captures what is printed during the request. The text is copied to printed before
            // the block ends, as output is gone after it.
            StdoutCapture output;
            QTest::keyClick(view->field(QStringLiteral("password")), Qt::Key_Return);
            // Read straight after the key press, before waiting for the reply.
            EXPECT_FALSE(view->submitButton()->isEnabled()) << "disabled while the request runs";
            ASSERT_TRUE(waitFor([&] { return view->submitButton()->isEnabled(); }));
            // The button may be enabled before the outcome is visible, so this waits for the
            // outcome itself and for loading to end. The result is not asserted: after a timeout
            // the expectations below show what is missing.
            waitFor([&] {
                return (status == 200 ? !onboarding() : !notices->messages.isEmpty()) && !engine->loadIndefinite();
            });
            drainMainThread();
            printed = output.text();
        }
        const auto logins = posts("/v1/auth/login");
        // ASSERT, not EXPECT, because front() on an empty vector is undefined.
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins.front().header("Authorization"),
                  "Basic "
                      + QByteArray("user@example.com:" + QByteArray::fromStdString(password)).toBase64().toStdString());
        EXPECT_FALSE(engine->loadIndefinite());
        // Neither the password nor the reply may be printed. The markers are searched for
        // separately, since a reply printed in part or in another layout would not match the whole
        // string.
        EXPECT_EQ(printed.find(password), std::string::npos);
        EXPECT_EQ(printed.find(reply), std::string::npos);
        EXPECT_EQ(printed.find("reply-body"), std::string::npos);
        EXPECT_EQ(printed.find("tok-fresh"), std::string::npos);
        if (status == 200) {
            EXPECT_FALSE(onboarding()) << "the home feed replaces the sign-in screen";
            EXPECT_EQ(network->token(), QStringLiteral("tok-fresh"));
            ASSERT_TRUE(network->personal());
        } else {
            EXPECT_TRUE(onboarding());
            EXPECT_EQ(view->mode(), AuthMode::login);
            ASSERT_EQ(notices->messages.size(), 1);
            EXPECT_TRUE(notices->messages.front().startsWith(QStringLiteral("Networking Error / ")));
            EXPECT_FALSE(notices->messages.front().contains(QStringLiteral("reply-body")));
        }
        // Removes the user and token of the 200 round, so that the 401 round starts signed out.
        network->setUser(std::nullopt);
    }
}

TEST_F(SignInScreen, RegistrationSendsTheSixKeysOnceAndAFailureClearsLoadingAndSaysWhy)
{
    service.on("POST", "/v1/users", TestService::Reply::json(R"({"secret":"reply-body-500"})", 500));
    QTest::mouseClick(view->modeToggle(), Qt::LeftButton, {}, view->modeToggle()->rect().center());
    ASSERT_EQ(view->mode(), AuthMode::register_);
    type(QStringLiteral("Username"), QStringLiteral("newbie"));
    type(QStringLiteral("first name"), QStringLiteral("First"));
    type(QStringLiteral("last name"), QStringLiteral("Last"));
    type(QStringLiteral("email"), QStringLiteral("new@example.com"));
    // The two entries look the same but differ in code units: é as U+00E9 here, e followed by the
    // combining accent U+0301 below. The request can go out only if the comparison treats them as
    // equal.
    type(QStringLiteral("password"), QStringLiteral("caf\u00e9-pass"));
    type(QStringLiteral("confirm password"), QStringLiteral("cafe\u0301-pass"));
    QTest::keyClick(view->field(QStringLiteral("password")), Qt::Key_Return);
    // Queued work runs first, so the missing request is not merely one checked too early.
    drainMainThread();
    EXPECT_TRUE(posts("/v1/users").empty()) << "Return in password does nothing while registering";

    QTest::keyClick(view->field(QStringLiteral("confirm password")), Qt::Key_Return);
    EXPECT_FALSE(view->submitButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !notices->messages.isEmpty(); }));
    drainMainThread();
    const auto created = posts("/v1/users");
    ASSERT_EQ(created.size(), 1u);
    const auto body = nlohmann::json::parse(created.front().body);
    // Exactly six, and the loop names all six, so an extra key such as the confirmation would
    // fail.
    EXPECT_EQ(body.size(), 6u);
    for (const char *key : {"username", "email", "password", "name", "firstName", "lastName"})
        EXPECT_TRUE(body.contains(key)) << key;
    // The name is put together from the first and last name fields.
    EXPECT_EQ(body["name"], "First Last");
    EXPECT_EQ(body["username"], "newbie");
    EXPECT_FALSE(created.front().hasHeader("Authorization"));

    EXPECT_FALSE(engine->loadIndefinite());
    EXPECT_TRUE(view->submitButton()->isEnabled());
    EXPECT_EQ(view->mode(), AuthMode::register_);
    ASSERT_EQ(notices->messages.size(), 1);
    EXPECT_TRUE(notices->messages.front().startsWith(QStringLiteral("Networking Error / ")));
    EXPECT_FALSE(notices->messages.front().contains(QStringLiteral("reply-body")));
    EXPECT_EQ(view->field(QStringLiteral("Username"))->text(), QStringLiteral("newbie")) << "the entries stay";

    // Back to logging in keeps everything typed.
    QTest::mouseClick(view->modeToggle(), Qt::LeftButton, {}, view->modeToggle()->rect().center());
    EXPECT_EQ(view->mode(), AuthMode::login);
    EXPECT_EQ(view->field(QStringLiteral("email"))->text(), QStringLiteral("new@example.com"));
}

TEST_F(SignInScreen, LocalChecksStopBeforeAnythingIsSent)
{
    struct Case {
        const char *name;
        AuthMode mode;
        // The code is typed in the reset mode only, so the register cases leave it empty.
        QString code, password, confirmation;
        QString expected; // empty: the check passes
    };
    // One visible character made of three emoji and two joiners: 3 × 2 + 2 = 8 UTF-16 code units.
    // Five of them make 40 units and must still be refused as too short, while six pass, which
    // shows that the check counts characters as the user sees them.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // The password comparison respects case but ignores how an accent is encoded. Two empty
    // passwords count as a match, so that case is sent as well.
    const Case cases[] = {
        {"register, case differs", AuthMode::register_, {}, "Secret", "secret", "Your passwords do not match."},
        {"register, only normalisation differs", AuthMode::register_, {}, "caf\u00e9", "cafe\u0301", {}},
        {"register, both empty", AuthMode::register_, {}, "", "", {}},
        {"reset, five characters", AuthMode::requestPasswordReset, "12345", "a", "a", "Please enter a valid code."},
        {"reset, six characters", AuthMode::requestPasswordReset, "123456", "a", "a", {}},
        {"reset, six clusters of many code units", AuthMode::requestPasswordReset, family.repeated(6), "a", "a", {}},
        {"reset, five clusters of many code units", AuthMode::requestPasswordReset, family.repeated(5), "a", "a",
         "Please enter a valid code."},
        {"reset, passwords differ", AuthMode::requestPasswordReset, "123456", "a", "b", "Your passwords do not match."},
    };
    // Cases that pass the local check need an answer. Registration gets a 500, so no user is
    // signed in halfway through the table.
    service.on("POST", "/v1/users", TestService::Reply::json("{}", 500));
    service.on("POST", "/v1/auth/password/reset", TestService::Reply::json("{}", 200));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        notices->messages.clear();
        // Needed in every round, as a successful reset moves the view on to login.
        view->showMode(c.mode);
        if (c.mode == AuthMode::requestPasswordReset)
            type(QStringLiteral("code"), c.code);
        // The same entry has a different placeholder in the two modes.
        type(c.mode == AuthMode::register_ ? QStringLiteral("password") : QStringLiteral("new password"), c.password);
        type(QStringLiteral("confirm password"), c.confirmation);
        QTest::mouseClick(view->submitButton(), Qt::LeftButton, {}, view->submitButton()->rect().center());
        // Either outcome ends the wait: a notice when the check refuses, a request when it passes.
        ASSERT_TRUE(waitFor([&] { return !notices->messages.isEmpty() || !calls().empty(); }));
        ASSERT_TRUE(waitFor([&] { return view->submitButton()->isEnabled(); }));
        drainMainThread();
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(calls().empty());
        } else {
            EXPECT_TRUE(calls().empty());
            // Compares the whole list, so a second notice would fail too. Title and text are
            // joined by a slash.
            EXPECT_EQ(notices->messages, QStringList{QStringLiteral("Networking Error / ") + c.expected});
            EXPECT_EQ(view->mode(), c.mode);
        }
    }
}

TEST_F(SignInScreen, PasswordResetMovesOnOnlyOnSuccessAndKeepsTheEntriesOtherwise)
{
    service.on("POST", "/v1/auth/password/code", TestService::Reply::json("{}"));
    QTest::mouseClick(view->resetPasswordButton(), Qt::LeftButton, {}, view->resetPasswordButton()->rect().center());
    ASSERT_EQ(view->mode(), AuthMode::requestPasswordResetCode);
    type(QStringLiteral("email"), QStringLiteral("user@example.com"));

    // The code request: answers other than transport failures and 5xx stay neutral.
    for (const auto &[status, sent] : {std::pair{500, false}, {400, true}, {200, true}}) {
        SCOPED_TRACE(status);
        service.clearLog();
        notices->messages.clear();
        // The 400 round has already moved on, so the view is taken back. The address was typed
        // once before the loop and has to survive these changes.
        view->showMode(AuthMode::requestPasswordResetCode);
        service.on("POST", "/v1/auth/password/code", TestService::Reply::json("{}", status));
        QTest::mouseClick(view->submitButton(), Qt::LeftButton, {}, view->submitButton()->rect().center());
        ASSERT_TRUE(waitFor([&] { return !notices->messages.isEmpty(); }));
        drainMainThread();
        ASSERT_EQ(calls().size(), 1u);
        // An exact string, so key order and spacing count as well.
        EXPECT_EQ(calls().front().body, R"({"email":"user@example.com"})");
        EXPECT_EQ(notices->messages.front().startsWith(QStringLiteral("Password Code Sent / ")), sent);
        EXPECT_EQ(view->mode(), sent ? AuthMode::requestPasswordReset : AuthMode::requestPasswordResetCode);
    }

    type(QStringLiteral("code"), QStringLiteral("123456"));
    type(QStringLiteral("new password"), QStringLiteral("n3w-pass"));
    type(QStringLiteral("confirm password"), QStringLiteral("n3w-pass"));
    // The failures come first because success leaves this form. The entries are typed once, so the
    // equal body in each round proves that a failed attempt keeps them, including the address from
    // the first step.
    for (const int status : {400, 500, 200}) {
        SCOPED_TRACE(status);
        service.clearLog();
        notices->messages.clear();
        service.on("POST", "/v1/auth/password/reset", TestService::Reply::json(R"({"why":"reply-body"})", status));
        QTest::mouseClick(view->submitButton(), Qt::LeftButton, {}, view->submitButton()->rect().center());
        ASSERT_TRUE(waitFor([&] { return !notices->messages.isEmpty(); }));
        drainMainThread();
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls().front().body, R"({"email":"user@example.com","code":"123456","newPassword":"n3w-pass"})");
        if (status == 200) {
            EXPECT_EQ(notices->messages.front(),
                      QStringLiteral("Your password has been reset / Please log in with your new password."));
            EXPECT_EQ(view->mode(), AuthMode::login);
        } else {
            EXPECT_TRUE(notices->messages.front().startsWith(QStringLiteral("Networking Error / ")));
            EXPECT_FALSE(notices->messages.front().contains(QStringLiteral("reply-body")));
            EXPECT_EQ(view->mode(), AuthMode::requestPasswordReset);
            EXPECT_EQ(view->field(QStringLiteral("code"))->text(), QStringLiteral("123456"));
        }
    }
    // The log-in form holds the address and the new password.
    EXPECT_EQ(view->field(QStringLiteral("email"))->text(), QStringLiteral("user@example.com"));
    EXPECT_EQ(view->field(QStringLiteral("password"))->text(), QStringLiteral("n3w-pass"));
}

TEST_F(SignInScreen, HelpOpensTheWebsitesHelpPageOverTheWindow)
{
    QTest::mouseClick(view->helpButton(), Qt::LeftButton, {}, view->helpButton()->rect().center());
    // The cast gives null both when there is no overlay and when it is of another type, and the
    // ASSERT covers both.
    const auto *overlay = dynamic_cast<const OverlayViewMode *>(engine->overlayView().get());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->kind, OverlayViewMode::Kind::website);
    // Scheme and path are fixed here; the host is left open.
    EXPECT_EQ(overlay->url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(overlay->url.path(), QStringLiteral("/help"));
}
