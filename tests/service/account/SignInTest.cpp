/*
 * Checks how the account service signs in, remembers its token and reports failures, with a local
 * test service for the answers and an in-memory secret store. Answers come in through the event
 * loop, so a test that uses the network scripts a reply, starts a call, waits for a sink to fill
 * and then looks at the request log, the stored items and the reported errors. A second
 * TestAuthService plays the next start of the application, because an object remembers the result
 * of its first token lookup.
 */
#include "tests/service/account/AccountTesting.h"
#include "tests/support/StdoutCapture.h"

#include "service/account/OrvInterfacePreview.h"
#include "platform/notifications/PushProvider.h"

#include <gtest/gtest.h>

using namespace account_testing;

namespace {

// The order of the members matters: auth takes its origin from service while it is being
// constructed, so service has to be declared first. home comes before both and is therefore in
// place when they start and still there when they are destroyed.
class SignIn : public ::testing::Test {
protected:
    IsolatedHome home;
    TestService service;
    TestAuthService auth{service.baseURL()};

    // Looks into the map directly instead of asking auth.token(). That shows what was really
    // saved, and it neither counts as a load nor fills the value that auth remembers.
    std::optional<QString> storedToken() const
    {
        const auto found = auth.memory.items.find({QStringLiteral("127.0.0.1"), tokenAccount});
        return found == auth.memory.items.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    // Writes past auth, which is not told. If auth has already looked for a token, it goes on with
    // what it found then.
    void storeItem(const QString &token) { auth.memory.items[{QStringLiteral("127.0.0.1"), tokenAccount}] = token; }
};

// A push service that records when it is asked and can hand out a device token.
struct RecordingPushProvider : notifications::PushProvider {
    // Keeps the callback instead of calling it, so the test decides when a device token arrives.
    // events must be set before this runs, because it is dereferenced without a check.
    void registerForRemoteNotifications(std::function<void(QByteArray)> onToken) override
    {
        events->push_back("push");
        deliver = std::move(onToken);
    }
    std::vector<std::string> *events = nullptr;
    std::function<void(QByteArray)> deliver;
};

} // namespace

TEST_F(SignIn, SendsOneBasicPostOfTheLowerCasedNameAndStoresTheToken)
{
    // credential is the expected text before Base64. The rows cover a colon in the password,
    // lower-casing beyond ASCII (MÜLLER to müller, while the password keeps its capitals) and a
    // colon in the name, where a:b and c:d-pass are simply joined to a:b:c:d-pass.
    struct Case {
        std::string username, password, credential;
    };
    const Case cases[] = {
        {"Ingrid", "Se:cret pass", "ingrid:Se:cret pass"},
        {"MÜLLER", "Pässwort", "müller:Pässwort"},
        {"a:b", "c:d-pass", "a:b:c:d-pass"},
    };
    const std::string token = "tok-7f3a9c";
    service.on("POST", "/v1/auth/login", TestService::Reply::json(personalJson(token)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.username);
        service.clearLog();
        // Every row is given the same token, so an item left over from the row before would hide a
        // login that stored nothing.
        auth.memory.items.clear();
        Received<User::Personal> signedIn;
        std::string printed;
        {
            StdoutCapture output;
            auth.login({c.username, c.password}, signedIn.sink());
            waitFor([&] { return signedIn.calls > 0; });
            printed = output.text();
        }
        settle([&] { return signedIn.calls > 0; });

        ASSERT_EQ(service.requestCount(), 1u);
        const auto request = service.requests().front();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/auth/login");
        EXPECT_EQ(request.header("Authorization"),
                  "Basic " + QByteArray::fromStdString(c.credential).toBase64().toStdString());
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_FALSE(request.hasHeader("Binary-Version"));
        EXPECT_FALSE(request.hasHeader("Operating-System"));
        EXPECT_TRUE(request.body.empty());

        EXPECT_EQ(signedIn.calls, 1);
        EXPECT_TRUE(signedIn.value == personal(token));
        EXPECT_EQ(storedToken(), QString::fromStdString(token));
        EXPECT_TRUE(auth.errors.empty());
        EXPECT_EQ(printed.find(c.password), std::string::npos);
        EXPECT_EQ(printed.find(token), std::string::npos);
    }
}

TEST_F(SignIn, FailuresReachTheCallerAndTheUserWithoutTheAnswerText)
{
    struct Case {
        const char *name;
        TestService::Reply reply;
        RequestError::Kind kind;
    };
    // The rows fail at different stages: a 401 is a status error, an unreadable answer and a
    // record without a token are both decoding errors, and a dropped connection is a transport
    // error. The word secret-body is planted in two answers so that the searches below can tell
    // whether answer text reaches the message or the output.
    const Case cases[] = {
        {"refused", TestService::Reply::json(R"({"reason":"secret-body"})", 401), RequestError::Kind::status},
        {"not a record", TestService::Reply::json("secret-body"), RequestError::Kind::decoding},
        {"no token", TestService::Reply::json(personalJson(std::nullopt)), RequestError::Kind::decoding},
        {"dropped", TestService::Reply::dropped(), RequestError::Kind::transport},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on("POST", "/v1/auth/login", c.reply);
        // One auth object serves all rows and its error list keeps growing, so the check for
        // exactly one error would fail from the second row on without this.
        auth.errors.clear();
        Received<User::Personal> signedIn;
        Failed failed;
        std::string printed;
        {
            StdoutCapture output;
            auth.login({"ingrid", "pw-secret"}, signedIn.sink(), failed.sink());
            settle([&] { return failed.calls > 0; });
            printed = output.text();
        }

        EXPECT_EQ(signedIn.calls, 0);
        EXPECT_EQ(failed.calls, 1);
        ASSERT_TRUE(failed.error);
        EXPECT_EQ(failed.error->kind, c.kind);
        ASSERT_EQ(auth.errors.size(), 1u);
        EXPECT_EQ(auth.errors[0].level, OrvDebugLevel::production);
        EXPECT_FALSE(auth.errors[0].message.isEmpty());
        EXPECT_FALSE(auth.errors[0].message.contains(QStringLiteral("secret-body")));
        // Not even an empty item may be left behind, since storedToken would return that as a
        // present value.
        EXPECT_FALSE(storedToken());
        EXPECT_EQ(printed.find("secret-body"), std::string::npos);
        EXPECT_EQ(printed.find("pw-secret"), std::string::npos);
    }
}

TEST_F(SignIn, WithoutAValidServiceOriginNothingIsSentAndTheUserIsToldPlainly)
{
    // An empty origin, plain http to a remote host and a scheme other than http are refused alike.
    // The last one shows that a local host does not make up for the wrong scheme.
    for (const QString &base : {QString(), QStringLiteral("http://example.com"), QStringLiteral("ftp://127.0.0.1")}) {
        SCOPED_TRACE(base.toStdString());
        TestAuthService unconfigured(base);
        // Shared by login and checkToken, so a single count of zero covers both.
        Received<User::Personal> done;
        Failed signInFailed, checkFailed;
        Received<bool> deleted;
        unconfigured.login({"ingrid", "pw"}, done.sink(), signInFailed.sink());
        unconfigured.checkToken(QStringLiteral("tok"), done.sink(), checkFailed.sink());
        unconfigured.deleteUser(deleted.sink());
        settle([&] { return signInFailed.calls && checkFailed.calls && deleted.calls; });

        EXPECT_EQ(done.calls, 0);
        EXPECT_EQ(signInFailed.error->kind, RequestError::Kind::refused);
        EXPECT_EQ(deleted.value, false);
        // One report for each of the three calls. deleteUser is given no failure sink, yet it
        // still reports here and answers its completion with false.
        ASSERT_EQ(unconfigured.errors.size(), 3u);
        for (const auto &reported : unconfigured.errors) {
            EXPECT_EQ(reported.level, OrvDebugLevel::production);
            EXPECT_EQ(reported.message,
                      QStringLiteral("Pelmox is not connected to a service, so this is not available."));
        }
    }
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(SignIn, TokenIsReadOnceAndSignOutRemovesIt)
{
    // This lookup finds nothing, and that result is kept. The item stored next therefore stays
    // unseen by auth, and loads remains at 1.
    EXPECT_FALSE(auth.token());
    storeItem(QStringLiteral("tok-1"));
    EXPECT_FALSE(auth.token()) << "a missing token is remembered too";
    EXPECT_EQ(auth.memory.loads, 1);

    TestAuthService restarted(service.baseURL());
    // Each object has its own memory store, so the items are copied over to play the part of a
    // store that outlasts the restart.
    restarted.memory.items = auth.memory.items;
    std::optional<QString> first, second;
    std::string printed;
    {
        StdoutCapture output;
        first = restarted.token();
        second = restarted.token();
        printed = output.text();
    }
    EXPECT_EQ(first, QStringLiteral("tok-1"));
    EXPECT_EQ(second, QStringLiteral("tok-1"));
    EXPECT_EQ(restarted.memory.loads, 1);
    EXPECT_EQ(printed.find("tok-1"), std::string::npos);

    // Removal has to clear the remembered value as well as the item, or token() would go on
    // returning tok-1 after signing out.
    EXPECT_TRUE(restarted.removeToken());
    EXPECT_TRUE(restarted.memory.items.empty());
    EXPECT_FALSE(restarted.token());
}

// Takes one object through a save that works, a login whose save is refused and a removal that is
// refused. Once refuseChanges is set, the stored item stays at new, while the session's own token
// moves on to tok-2 and then to none.
TEST_F(SignIn, SavingReplacesTheItemAndARefusedStoreIsReportedWhileTheSessionGoesOn)
{
    storeItem(QStringLiteral("old"));
    EXPECT_TRUE(auth.storeToken(QStringLiteral("new")));
    EXPECT_EQ(storedToken(), QStringLiteral("new"));
    EXPECT_EQ(auth.memory.items.size(), 1u);

    OrvInterfacePreview engine;
    // auth outlives this local engine, but it holds it through a QPointer, which turns null when
    // the engine is destroyed.
    auth.engine = &engine;
    auth.memory.refuseChanges = true;
    service.on("POST", "/v1/auth/login", TestService::Reply::json(personalJson("tok-2")));
    Received<User::Personal> signedIn;
    auth.login({"ingrid", "pw"}, signedIn.sink());
    // The notice may come later than the completion, so both are awaited before either is checked.
    settle([&] { return signedIn.calls > 0 && engine.notification(); });

    EXPECT_EQ(signedIn.calls, 1) << "the session goes on";
    EXPECT_EQ(auth.token(), QStringLiteral("tok-2"));
    EXPECT_EQ(storedToken(), QStringLiteral("new"));
    ASSERT_TRUE(engine.notification());
    EXPECT_EQ(engine.notification()->headline, QStringLiteral("Sign-In Not Saved"));
    EXPECT_TRUE(engine.notification()->message.contains(QStringLiteral("sign in again next time")));

    EXPECT_FALSE(auth.removeToken());
    EXPECT_FALSE(auth.token()) << "signed out in this session";
    EXPECT_EQ(storedToken(), QStringLiteral("new"));
    // The notice from the refused save can still be showing, so the wait is for the new headline
    // and not just for a notice to exist.
    settle([&] { return engine.notification()->headline == QStringLiteral("Sign-Out Incomplete"); });
    EXPECT_EQ(engine.notification()->headline, QStringLiteral("Sign-Out Incomplete"));
}

TEST_F(SignIn, GreetFlowChecksAStoredTokenAndFetchesTheDocuments)
{
    service.on("GET", "/v1/auth/token", TestService::Reply::json(personalJson("tok-3")));
    const std::string terms =
        R"({"pdfURL":"https://x/t.pdf","webURL":"https://x/t","title":"Terms","effectiveDate":"2024"})";
    const std::string privacy =
        R"({"pdfURL":"https://x/p.pdf","webURL":"https://x/p","title":"Privacy","effectiveDate":"2024"})";
    service.on("GET", "/v1/compliance/terms", TestService::Reply::json(terms));
    service.on("GET", "/v1/compliance/privacy", TestService::Reply::json(privacy));

    auth.startGreetFlow();
    // Runs whatever the call may have queued, so that the count of zero below does not merely mean
    // that the event loop had no turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(service.requestCount(), 0u) << "no token, no check";
    EXPECT_EQ(auth.user(), nullptr);

    TestAuthService restarted(service.baseURL());
    restarted.memory.items[{QStringLiteral("127.0.0.1"), tokenAccount}] = QStringLiteral("tok-3");
    restarted.startGreetFlow();
    settle([&] { return restarted.personal() && restarted.terms() && restarted.privacy(); });

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    // Only the first place is fixed. Terms and privacy are both requested once the check has
    // answered, and they may arrive in either order.
    EXPECT_EQ(requests[0].path, "/v1/auth/token");
    for (const auto &request : requests)
        EXPECT_EQ(request.header("Authorization"), "Bearer tok-3");
    EXPECT_TRUE(*restarted.personal() == personal("tok-3"));
    EXPECT_TRUE(restarted.complianceRequired()) << "privacy not accepted yet";
    EXPECT_EQ(restarted.terms()->title, "Terms");
    EXPECT_EQ(restarted.privacy()->title, "Privacy");
}

TEST_F(SignIn, ARejectedTokenStaysStored)
{
    storeItem(QStringLiteral("tok-old"));
    service.on("GET", "/v1/auth/token", TestService::Reply::json(R"({"error":"expired"})", 401));
    Received<User::Personal> checked;
    Failed failed;
    // token() can be dereferenced here because the item was stored before the first lookup. In the
    // other order the remembered result would be empty.
    auth.checkToken(*auth.token(), checked.sink(), failed.sink());
    settle([&] { return failed.calls > 0; });

    EXPECT_EQ(checked.calls, 0);
    EXPECT_EQ(failed.error->status, 401);
    // A 401 does not sign the user out: the token stays in the store and in the object, so it can
    // be checked again later.
    EXPECT_EQ(storedToken(), QStringLiteral("tok-old"));
    EXPECT_EQ(auth.token(), QStringLiteral("tok-old"));
}

TEST_F(SignIn, PushTokenIsAskedForAfterTheCompletion)
{
    std::vector<std::string> events;
    RecordingPushProvider push;
    push.events = &events;
    auth.setPushProvider(&push);
    service.on("POST", "/v1/auth/login", TestService::Reply::json(personalJson("tok-4")));
    service.on("GET", "/v1/auth/token", TestService::Reply::json(personalJson("tok-4")));

    auth.login({"ingrid", "pw"}, [&](User::Personal) { events.push_back("signed in"); });
    // Each call adds two events, its completion and then the push registration, which makes two
    // after the login and four after the check.
    settle([&] { return events.size() >= 2; });
    auth.checkToken(QStringLiteral("tok-4"), [&](User::Personal) { events.push_back("checked"); });
    settle([&] { return events.size() >= 4; });
    EXPECT_EQ(events, (std::vector<std::string>{"signed in", "push", "checked", "push"}));

    std::string printed;
    {
        StdoutCapture output;
        // The bytes 0a and 0b are printed as the hex text 0a0b. deliver is filled by the
        // registrations above, and calling it while empty would throw.
        push.deliver(QByteArray::fromHex("0a0b"));
        printed = output.text();
    }
    EXPECT_NE(printed.find("Device Token: 0a0b"), std::string::npos);
}

TEST_F(SignIn, ComplianceIsRequiredUntilBothDocumentsAreAccepted)
{
    // The answer goes from false with no user, to true with one of two documents accepted, to
    // false with both accepted.
    EXPECT_FALSE(auth.complianceRequired()) << "nobody signed in";
    auto user = personal("t");
    user.hasAcceptedTermsAndConditions = true;
    user.hasAcceptedPrivacyPolicy = false;
    auth.setUser(user);
    EXPECT_TRUE(auth.complianceRequired());
    user.hasAcceptedPrivacyPolicy = true;
    auth.setUser(user);
    EXPECT_FALSE(auth.complianceRequired());
    // Clearing the user makes both accessors return null instead of an empty record.
    auth.setUser(std::nullopt);
    EXPECT_EQ(auth.user(), nullptr);
    EXPECT_EQ(auth.personal(), nullptr);
}
