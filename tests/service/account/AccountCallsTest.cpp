/*
 * Checks the account calls of the auth service against a local server: what each one sends, and
 * what it hands back for good, bad and absent answers. The fixture puts a token in the in-memory
 * keychain, which authorised calls pick up and send as a Bearer header. Calls report through
 * Received or Failed sinks, and settle waits for the first callback plus a short pause so that a
 * repeated one is counted. The sinks capture their own object, so it must stay in place until the
 * call has answered.
 */
#include "tests/service/account/AccountTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

using namespace account_testing;

namespace {

class AccountCalls : public ::testing::Test {
protected:
    // The store is keyed by server and account, and both must equal what the auth service asks
    // for, or the calls would go out without a token.
    AccountCalls() { auth.memory.items[{QStringLiteral("127.0.0.1"), tokenAccount}] = QStringLiteral("tok-9"); }

    // Comes first so that HOME already points to the temporary folder when auth is constructed,
    // and is restored after auth is gone.
    IsolatedHome home;
    TestService service;
    TestAuthService auth{service.baseURL()};
};

// Written in lower case here, while the expected paths and bodies below carry it in upper case:
// ids are sent in upper case whatever the input was.
const Uuid otherUserId = *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

User::Micro otherUser()
{
    return {.id = otherUserId, .username = "olaf"};
}

} // namespace

// Each call answered by its status: true exactly for 200.
TEST_F(AccountCalls, BooleanCallsSendTheirRequestAndSucceedOnlyOn200)
{
    using Call = std::function<void(TestAuthService &, OrvAuthCore::Outcome)>;
    struct Case {
        const char *name;
        Call call;
        std::string method, path;
        // Decides whether the tok-9 header or an empty one is expected.
        bool authorised;
        std::string body;
    };
    const Report::Put report{ReportCategory::spam, "ads", ReportSchema::user(), otherUserId};
    const Case cases[] = {
        {"delete", [](auto &a, auto done) { a.deleteUser(done); }, "DELETE", "/v1/users", true, ""},
        {"relationship",
         [](auto &a, auto done) { a.updateRelationship(otherUser(), RelationshipStatus::blocked, done); }, "PUT",
         "/v1/user/relationship/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", true, R"("blocked")"},
        {"accept terms", [](auto &a, auto done) { a.acceptTerms(done); }, "POST", "/v1/compliance/terms", true, ""},
        {"accept privacy", [](auto &a, auto done) { a.acceptPrivacy(done); }, "POST", "/v1/compliance/privacy", true,
         ""},
        {"report", [report](auto &a, auto done) { a.submitReport(report, done); }, "POST", "/v1/moderate/report", true,
         R"({"category":"spam","additionalInformation":"ads","schema":"user","modelID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})"},
    };
    for (const Case &c : cases) {
        // 204 and 201 are successes in HTTP terms but count as false here; the reply body is the
        // same in all four rounds, so the status alone makes the difference.
        for (const auto &[status, expected] : {std::pair{200, true}, {204, false}, {201, false}, {500, false}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(status));
            service.clearLog();
            service.on(c.method, c.path, TestService::Reply::json("{}", status));
            Received<bool> outcome;
            c.call(auth, outcome.sink());
            settle([&] { return outcome.calls > 0; });
            EXPECT_EQ(outcome.calls, 1);
            EXPECT_EQ(outcome.value, expected);
            ASSERT_EQ(service.requestCount(), 1u);
            const auto request = service.requests().front();
            EXPECT_EQ(request.method, c.method);
            EXPECT_EQ(request.path, c.path);
            EXPECT_EQ(request.header("Authorization"), c.authorised ? "Bearer tok-9" : "");
            EXPECT_EQ(request.body, c.body);
        }
    }

    // A dropped connection has no status at all, and it must still end in a single false rather
    // than in silence.
    Received<bool> outcome;
    service.on("DELETE", "/v1/users", TestService::Reply::dropped());
    auth.deleteUser(outcome.sink());
    settle([&] { return outcome.calls > 0; });
    EXPECT_EQ(outcome.value, false) << "no answer";
}

// The password reset calls succeed on any 2xx answer; other answers hand back their status, without a token.
TEST_F(AccountCalls, PasswordResetCallsSucceedOn2xxAndOtherwiseSayWhatFailed)
{
    using Call = std::function<void(TestAuthService &, OrvAuthCore::Answered)>;
    struct Case {
        const char *name;
        Call call;
        std::string path, body;
    };
    // Both calls are made by someone who can't sign in, so they carry no token although the
    // fixture has one stored.
    const Case cases[] = {
        {"password code", [](auto &a, auto done) { a.requestPasswordCode({"i@example.com"}, done); },
         "/v1/auth/password/code", R"({"email":"i@example.com"})"},
        {"password reset",
         [](auto &a, auto done) {
             a.resetPassword({"i@example.com", "123456", "n3w"}, done);
         },
         "/v1/auth/password/reset", R"({"email":"i@example.com","code":"123456","newPassword":"n3w"})"},
    };
    for (const Case &c : cases) {
        for (const int status : {200, 204, 400, 500}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(status));
            service.clearLog();
            // The marker in the reply lets the check below prove that the error's description
            // doesn't quote what the server sent.
            service.on("POST", c.path, TestService::Reply::json(R"({"secret":"reply"})", status));
            Received<std::optional<RequestError>> outcome;
            c.call(auth, outcome.sink());
            settle([&] { return outcome.calls > 0; });
            EXPECT_EQ(outcome.calls, 1);
            // Two optionals are nested: the outer one says the callback ran, the inner one holds
            // the error and is empty on success.
            ASSERT_TRUE(outcome.value);
            const std::optional<RequestError> &error = *outcome.value;
            // With the four statuses used, 200 and 204 give no error, while 400 and 500 give one
            // that carries the same number.
            EXPECT_EQ(error.has_value(), status >= 300);
            if (error) {
                EXPECT_EQ(error->kind, RequestError::Kind::status);
                EXPECT_EQ(error->status, status);
                EXPECT_FALSE(error->description.contains(QStringLiteral("secret")));
            }
            ASSERT_EQ(service.requestCount(), 1u);
            EXPECT_EQ(service.requests().front().header("Authorization"), "");
            EXPECT_EQ(service.requests().front().body, c.body);
        }
        service.on("POST", c.path, TestService::Reply::dropped());
        Received<std::optional<RequestError>> outcome;
        c.call(auth, outcome.sink());
        settle([&] { return outcome.calls > 0; });
        // Both levels must be filled before the kind is read, since dereferencing an empty
        // optional is undefined.
        ASSERT_TRUE(outcome.value && *outcome.value);
        EXPECT_EQ((*outcome.value)->kind, RequestError::Kind::transport) << c.name << ": no answer";
    }
}

TEST_F(AccountCalls, DecodedCallsHandBackTheRecordOrFail)
{
    // Fields not named keep their defaults, so the expected body is made by encoding this same
    // object instead of being spelled out.
    User::CreateData create{.username = "ingrid", .email = "i@example.com", .password = "pw-create"};
    User::PutData put{.personal = personal("t"), .password = std::nullopt};

    service.on("POST", "/v1/users", TestService::Reply::json(personalJson(std::nullopt)));
    service.on("PUT", "/v1/users", TestService::Reply::json(personalJson(std::nullopt)));
    Received<User::Personal> created, updated;
    auth.createUser(create, created.sink());
    auth.updateUser(put, updated.sink());
    // The two calls run side by side and may finish in either order, so the wait needs both.
    settle([&] { return created.calls && updated.calls; });

    EXPECT_TRUE(created.value == personal(std::nullopt));
    EXPECT_TRUE(updated.value == personal(std::nullopt));
    EXPECT_EQ(auth.memory.items.begin()->second, QStringLiteral("tok-9")) << "no token in the answer: none stored";
    // Requests are told apart by method, because their order in the log isn't fixed.
    for (const auto &request : service.requests()) {
        SCOPED_TRACE(request.method);
        if (request.method == "POST") {
            // Creating an account sends no token even though one is stored; updating does.
            EXPECT_FALSE(request.hasHeader("Authorization"));
            EXPECT_EQ(request.body, json_coding::encodeString(create));
        } else {
            EXPECT_EQ(request.header("Authorization"), "Bearer tok-9");
            EXPECT_EQ(request.body, json_coding::encodeString(put));
            // Pins the date format independently of the encoder: 1700000000 seconds since 1970 is
            // 2023-11-14T22:13:20Z.
            EXPECT_NE(request.body.find(R"("createdDate":"2023-11-14T22:13:20Z")"), std::string::npos);
        }
    }

    // Two ways to fail: an error status, and a 200 whose body is valid JSON but an array where a
    // record is expected.
    for (const auto &reply : {TestService::Reply::json("{}", 500), TestService::Reply::json("[1]")}) {
        service.on("POST", "/v1/users", reply);
        service.on("PUT", "/v1/users", reply);
        Failed createFailed, updateFailed;
        auth.createUser(create, created.sink(), createFailed.sink());
        auth.updateUser(put, updated.sink(), updateFailed.sink());
        settle([&] { return createFailed.calls && updateFailed.calls; });
        // The success sinks are reused from the first part, so a count still at 1 means the failed
        // calls didn't complete as well.
        EXPECT_EQ(created.calls, 1);
        EXPECT_EQ(updated.calls, 1);
    }
}

TEST_F(AccountCalls, ANewAccountWithATokenIsSignedInBeforeTheCompletion)
{
    // Removes the fixture's token, so whatever is found later can only come from the reply.
    auth.memory.items.clear();
    service.on("POST", "/v1/users", TestService::Reply::json(personalJson("tok-new")));
    std::optional<QString> storedAtCompletion;
    int calls = 0;
    auth.createUser({.username = "ingrid"}, [&](User::Personal) {
        ++calls;
        // The store is read inside the completion, because a check made afterwards couldn't tell
        // whether the token was saved before or after the caller was told.
        const auto found = auth.memory.items.find({QStringLiteral("127.0.0.1"), tokenAccount});
        if (found != auth.memory.items.end())
            storedAtCompletion = found->second;
    });
    settle([&] { return calls > 0; });
    EXPECT_EQ(storedAtCompletion, QStringLiteral("tok-new"));
    EXPECT_EQ(auth.token(), QStringLiteral("tok-new"));
}

TEST_F(AccountCalls, UserNameIsOneLowerCasedPercentEncodedSegment)
{
    struct Case {
        QString typed;
        // The raw request target as sent, while decoded is the path under which the test service
        // looks up its reply.
        std::string target;
        std::string decoded;
    };
    const Case cases[] = {
        {QStringLiteral("Ingrid"), "/v1/auth/isUsernameAvailable/ingrid", "/v1/auth/isUsernameAvailable/ingrid"},
        {QStringLiteral("ÖSTEN Lind/../x?y#z"), "/v1/auth/isUsernameAvailable/%C3%B6sten%20lind%2F..%2Fx%3Fy%23z",
         "/v1/auth/isUsernameAvailable/östen lind/../x?y#z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        service.clearLog();
        service.on("POST", c.decoded, TestService::Reply::json("true"));
        Received<bool> available;
        auth.isUsernameAvailable(c.typed, available.sink());
        settle([&] { return available.calls > 0; });
        EXPECT_EQ(available.value, true);
        ASSERT_EQ(service.requestCount(), 1u);
        EXPECT_EQ(service.requests().front().target, c.target);
        EXPECT_EQ(service.requests().front().header("Authorization"), "Bearer tok-9");
    }

    // A decoded false is an answer and not a failure, so it has to arrive through the same
    // callback as true.
    service.on("POST", "/v1/auth/isUsernameAvailable/taken", TestService::Reply::json("false"));
    Received<bool> available;
    auth.isUsernameAvailable(QStringLiteral("Taken"), available.sink());
    settle([&] { return available.calls > 0; });
    EXPECT_EQ(available.value, false);
}

TEST_F(AccountCalls, ARelationshipWithAnUnidentifiedUserSendsNothing)
{
    Received<bool> outcome;
    // This user has no id, and the path is built from the id, so the call answers false by itself
    // without contacting the server.
    auth.updateRelationship({.username = "nobody"}, RelationshipStatus::following, outcome.sink());
    settle([&] { return outcome.calls > 0; });
    EXPECT_EQ(outcome.value, false);
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(AccountCalls, WithoutAStoredTokenAuthorisedCallsGoOutWithoutAuthorization)
{
    // A missing token doesn't stop the call: the header is left out and the server's 200 still
    // decides the outcome.
    auth.memory.items.clear();
    service.on("POST", "/v1/moderate/report", TestService::Reply::json("{}"));
    Received<bool> outcome;
    auth.submitReport({ReportCategory::other, "", ReportSchema::user(), otherUserId}, outcome.sink());
    settle([&] { return outcome.calls > 0; });
    EXPECT_EQ(outcome.value, true);
    ASSERT_EQ(service.requestCount(), 1u);
    EXPECT_FALSE(service.requests().front().hasHeader("Authorization"));
}
