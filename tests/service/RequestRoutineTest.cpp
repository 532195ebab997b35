/*
 * Checks how a core sends requests and turns answers into callbacks, with TestService as the
 * server and TestCore as the conformer under test. Two routes are compared: jsonDataTask, which
 * decodes a body and calls either a completion or a failure callback, and dataTask, which hands
 * back a plain bool. The fixture's fetch and flag run one request each and wait for its result, so
 * the tests can read as tables. Framing of headers, refusal of URLs, secrecy of the printed log
 * and the thread of delivery are covered as well.
 */
#include "tests/service/TestCore.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestService.h"

#include "foundation/coding/Timestamp.h"
#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

namespace {

struct Item {
    std::string name;
    std::optional<Timestamp> created;
};
PELMOX_JSON_RECORD(Item, name, created)

struct Outcome {
    int completions = 0;
    int errors = 0;
    std::optional<Item> item;
    std::optional<RequestError> error;
    // Sums both kinds, so a request that wrongly completes and also fails shows up as 2 rather
    // than as one success.
    int callbacks() const { return completions + errors; }
};

class RequestRoutine : public ::testing::Test {
protected:
    TestService service;
    TestCore core{service.baseURL()};

    // Runs one jsonDataTask to its end and returns what the callbacks recorded. The callbacks hold
    // references to the local outcome, so the function must not return before they have run.
    Outcome fetch(const QString &path, const QString &method = QStringLiteral("GET"),
                  std::optional<QString> token = std::nullopt)
    {
        Outcome out;
        core.jsonDataTask<Item>(
            service.url(path), token, method, std::nullopt,
            [&](Item item) {
                ++out.completions;
                out.item = item;
            },
            [&](const RequestError &e) {
                ++out.errors;
                out.error = e;
            });
        EXPECT_TRUE(waitFor([&] { return out.callbacks() > 0; }));
        QTest::qWait(50); // a second callback would arrive now
        return out;
    }

    // The dataTask counterpart of fetch: returns the bool handed to the callback, or nothing if
    // none came in time, and checks itself that exactly one call was made.
    std::optional<bool> flag(const QString &path, const QString &method)
    {
        std::optional<bool> result;
        int calls = 0;
        core.dataTask(service.url(path), std::nullopt, method, std::nullopt, [&](bool ok) {
            ++calls;
            result = ok;
        });
        EXPECT_TRUE(waitFor([&] { return calls > 0; }));
        // Leaves room for a second call before the count is checked; without the pause a duplicate
        // would go unnoticed.
        QTest::qWait(50);
        EXPECT_EQ(calls, 1);
        return result;
    }
};

} // namespace

TEST_F(RequestRoutine, HeaderFraming)
{
    struct Case {
        const char *name;
        std::optional<QString> token;
        // Differs from the request's own address in the last two rows. The request still goes to
        // the local service, so what varies is whether the token may travel there.
        QString base; // conformer's base URL
        std::optional<std::string> authorization;
    };
    const QString own = service.baseURL();
    const QString foreign = QStringLiteral("https://api.example.com");
    const QString plainHttpElsewhere = QStringLiteral("http://api.example.com");
    const Case cases[] = {
        {"no token", std::nullopt, own, std::nullopt},
        {"token to own origin", QStringLiteral("tok123"), own, "Bearer tok123"},
        {"empty token", QStringLiteral(""), own, std::nullopt},
        {"token to foreign host", QStringLiteral("tok123"), foreign, std::nullopt},
        {"token with non-loopback http base", QStringLiteral("tok123"), plainHttpElsewhere, std::nullopt},
    };
    service.on("GET", "/item", TestService::Reply::json(R"({"name":"a"})"));
    for (const auto &c : cases) {
        // The service outlives the loop's rounds, so its log is emptied to let the check for
        // exactly one request hold in each.
        service.clearLog();
        TestCore conformer(c.base);
        bool done = false;
        conformer.jsonDataTask<Item>(service.url("/item"), c.token, "GET", std::nullopt, [&](Item) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; })) << c.name;
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        const auto &r = requests[0];
        EXPECT_EQ(r.header("Content-Type"), "application/json") << c.name;
        EXPECT_EQ(r.header("Binary-Version"), PELMOX_VERSION) << c.name;
        EXPECT_TRUE(
            QString::fromStdString(r.header("Operating-System"))
                .contains(QRegularExpression(QStringLiteral(
                    "^Linux OperatingSystemVersion\\(majorVersion: \\d+, minorVersion: \\d+, patchVersion: \\d+\\)$"))))
            << r.header("Operating-System");
        // An empty token counts as no token: the header must be absent, not present with a bare
        // "Bearer ".
        EXPECT_EQ(r.hasHeader("Authorization"), c.authorization.has_value()) << c.name;
        if (c.authorization) {
            EXPECT_EQ(r.header("Authorization"), *c.authorization) << c.name;
        }
    }
}

TEST_F(RequestRoutine, BodyAndMethodAreSent)
{
    service.on("PUT", "/item", TestService::Reply::json(R"({"name":"b"})"));
    bool done = false;
    // The item's created field is empty, and the expected body shows that an empty optional is
    // left out of the JSON instead of being written as null.
    core.jsonDataTask<Item>(service.url("/item"), QStringLiteral("t"), "PUT", OrvCore::encodeBody(Item{"b", {}}),
                            [&](Item) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const auto r = service.requests().at(0);
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.body, R"({"name":"b"})");
}

TEST_F(RequestRoutine, StatusTimesRoutineTable)
{
    struct Case {
        int status;
        const char *body;
        bool drop;
        // The two routes judge the same reply differently. dataTask wants status 200 and ignores
        // the body, while jsonDataTask takes other 2xx answers too but needs a decodable body.
        // Thus 201 with a good item gives false here and true in decodes, and 200 with an empty
        // body gives the reverse.
        bool dataTaskResult;
        bool decodes; // jsonDataTask completes
        // Read only when decodes is false; in the rows that succeed it is a filler.
        RequestError::Kind errorKind;
    };
    using K = RequestError::Kind;
    const Case cases[] = {
        {200, R"({"name":"a"})", false, true, true, K::decoding},
        {200, "", false, true, false, K::decoding},
        {200, "garbage", false, true, false, K::decoding},
        {201, R"({"name":"a"})", false, false, true, K::decoding},
        {204, "", false, false, false, K::decoding},
        {404, R"({"name":"a"})", false, false, false, K::status},
        {404, "", false, false, false, K::status},
        {500, R"({"name":"a"})", false, false, false, K::status},
        {500, "garbage", false, false, false, K::status},
        {200, "", true, false, false, K::transport},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " '" << c.body << "'" << (c.drop ? " dropped" : ""));
        // For a dropped connection the row's status and body are unused, since no answer is sent.
        TestService::Reply reply = c.drop ? TestService::Reply::dropped() : TestService::Reply::json(c.body, c.status);
        service.on("GET", "/item", reply);
        service.on("DELETE", "/item", reply);

        EXPECT_EQ(flag("/item", "DELETE"), c.dataTaskResult);

        // Errors pile up in the core across rows, so they are cleared right before the fetch to
        // make the count of one belong to this row.
        core.errors.clear();
        const Outcome out = fetch("/item");
        EXPECT_EQ(out.callbacks(), 1);
        EXPECT_EQ(out.completions, c.decodes ? 1 : 0);
        if (!c.decodes) {
            ASSERT_TRUE(out.error);
            EXPECT_EQ(out.error->kind, c.errorKind);
            // A failure reaches both the caller's callback and the conformer's handler, once each.
            ASSERT_EQ(core.errors.size(), 1u);
            EXPECT_EQ(core.errors[0].level, OrvDebugLevel::internalBeta);
        } else {
            EXPECT_TRUE(core.errors.empty());
        }
    }
}

TEST_F(RequestRoutine, DataTaskReportsNothingToTheConformer)
{
    service.on("DELETE", "/item", TestService::Reply::json("", 500));
    EXPECT_EQ(flag("/item", "DELETE"), false);
    // Unlike jsonDataTask, dataTask tells its caller false and leaves the conformer's error
    // handler alone, even on a 500.
    EXPECT_TRUE(core.errors.empty());
}

TEST_F(RequestRoutine, NoServiceListeningFailsOnce)
{
    int port = 0;
    {
        // Starts a service just to learn a free port, then destroys it at the end of the block, so
        // the request below meets a port where nobody listens.
        TestService gone;
        port = gone.port();
    }
    Outcome out;
    core.jsonDataTask<Item>(
        QUrl(QStringLiteral("http://127.0.0.1:%1/item").arg(port)), std::nullopt, "GET", std::nullopt,
        [&](Item) { ++out.completions; },
        [&](const RequestError &e) {
            ++out.errors;
            out.error = e;
        });
    ASSERT_TRUE(waitFor([&] { return out.callbacks() > 0; }));
    QTest::qWait(50);
    EXPECT_EQ(out.errors, 1);
    // No connection means no status and no body, so the failure is of kind transport, the same as
    // for a dropped reply.
    EXPECT_EQ(out.error->kind, RequestError::Kind::transport);
}

TEST_F(RequestRoutine, NonWebSchemesAreRefusedWithoutSending)
{
    Outcome out;
    core.jsonDataTask<Item>(
        QUrl(QStringLiteral("file:///etc/passwd")), QStringLiteral("tok"), "GET", std::nullopt,
        [&](Item) { ++out.completions; },
        [&](const RequestError &e) {
            ++out.errors;
            out.error = e;
        });
    // The refusal still arrives through the failure callback, so a caller gets an answer even
    // though the URL never qualifies for sending.
    ASSERT_TRUE(waitFor([&] { return out.callbacks() > 0; }));
    EXPECT_EQ(out.errors, 1);
    EXPECT_EQ(out.error->kind, RequestError::Kind::refused);
}

TEST_F(RequestRoutine, FractionalSecondsInReplyDatesDecode)
{
    service.on("GET", "/item", TestService::Reply::json(R"({"name":"a","created":"2024-03-01T10:00:00.250Z"})"));
    const Outcome out = fetch("/item");
    ASSERT_EQ(out.completions, 1);
    // The quarter second is accepted when decoding but not written back: 10:00:00.250Z comes out
    // as 10:00:00Z.
    EXPECT_EQ(out.item->created->iso8601(), "2024-03-01T10:00:00Z");
}

TEST_F(RequestRoutine, SecretsNeverReachStandardOutput)
{
    const std::string secret = "s3cr3t-T0KEN-value";
    // Started before the first request so that all output of the three fetches is captured. The
    // secret is planted in the token each time, and also in a reply body or a URL query, to cover
    // the places a log line might copy from.
    StdoutCapture capture;
    service.on("GET", "/item", TestService::Reply::json(R"({"password":")" + secret + R"("})", 200));
    fetch("/item", "GET", QString::fromStdString(secret)); // undecodable body with a secret
    service.on("GET", "/item", TestService::Reply::json(R"({"token":")" + secret + R"("})", 401));
    fetch("/item", "GET", QString::fromStdString(secret)); // error status with a secret
    // The closing brace is missing on purpose, so the text fails as JSON itself rather than for
    // lack of a field.
    service.on("GET", "/item", TestService::Reply::json(R"({"name":")" + secret + R"(")", 200));
    fetch("/item?signature=" + QString::fromStdString(secret), "GET", QString::fromStdString(secret)); // broken JSON
    const std::string printed = capture.text();
    // These two finds prove that logging took place and was captured; on empty output the absence
    // checks below would pass without meaning anything.
    EXPECT_NE(printed.find("dataTasking "), std::string::npos);
    EXPECT_NE(printed.find("dataTask Error: "), std::string::npos);
    EXPECT_EQ(printed.find(secret), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Authorization"), std::string::npos);
}

TEST_F(RequestRoutine, CallableFromAnyThread)
{
    service.on("GET", "/item", TestService::Reply::json(R"({"name":"a"})"));
    std::atomic<int> completions = 0;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            core.jsonDataTask<Item>(service.url("/item"), std::nullopt, "GET", std::nullopt, [&](Item) {
                // Requests start on the worker, yet their completions must run on the
                // application's thread, where callers may touch thread-bound objects.
                EXPECT_EQ(QThread::currentThread(), qApp->thread());
                ++completions;
            });
    });
    // The main thread is blocked here and handles no events, so the completions are delivered
    // during the wait that follows. Joining first also keeps the thread object from being
    // destroyed while joinable, which would end the program.
    worker.join();
    ASSERT_TRUE(waitFor([&] { return completions == 3; }));
}
