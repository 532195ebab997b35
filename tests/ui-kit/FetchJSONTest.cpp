/*
 * Runs fetchJSON against a local TestService and against addresses it must refuse. Both tests go
 * through the fetch helper, which turns the callback into a call count and an optional value. The
 * count matters as much as the value: success, undecodable JSON, a dropped connection and a
 * refused scheme must each call back exactly once.
 */
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestService.h"

#include "ui-kit/FetchJSON.h"

#include "foundation/coding/JsonCoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
struct Thing {
    int n = 0;
};
PELMOX_JSON_RECORD(Thing, n)

std::pair<int, std::optional<Thing>> fetch(const QUrl &url)
{
    // Both locals are captured by reference, so the callback has to run while this function is
    // still waiting.
    int calls = 0;
    std::optional<Thing> got;
    fetchJSON<Thing>(url, [&](std::optional<Thing> t) {
        ++calls;
        got = t;
    });
    EXPECT_TRUE(waitFor([&] { return calls > 0; }));
    // The wait above ends at the first call. These extra 30 ms give a second, unwanted call time
    // to be counted.
    QTest::qWait(30);
    return {calls, got};
}
} // namespace

TEST(FetchJSON, DeliversOnceWithValueOrNothing)
{
    TestService service;
    service.on("GET", "/ok", TestService::Reply::json(R"({"n":4})"));
    service.on("GET", "/status", TestService::Reply::json(R"({"n":5})", 404));
    // This object has no n, so it cannot become a Thing and the result is empty. The 404 above
    // differs only in having a body that decodes.
    service.on("GET", "/mismatch", TestService::Reply::json(R"({"error":"x"})", 404));
    service.on("GET", "/drop", TestService::Reply::dropped());

    auto [c1, ok] = fetch(service.url("/ok"));
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(ok->n, 4);
    auto [c2, status] = fetch(service.url("/status"));
    EXPECT_EQ(c2, 1);
    EXPECT_EQ(status->n, 5); // the status is not examined
    auto [c3, mismatch] = fetch(service.url("/mismatch"));
    EXPECT_EQ(c3, 1);
    EXPECT_FALSE(mismatch);
    auto [c4, dropped] = fetch(service.url("/drop"));
    EXPECT_EQ(c4, 1);
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(service.requests().at(0).hasHeader("Authorization"));
}

TEST(FetchJSON, RefusesEveryAddressButHttpAndHttps)
{
    QTemporaryDir dir;
    QFile local(dir.filePath(QStringLiteral("thing.json")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly) && local.write(R"({"n":7})") > 0);
    local.close();
    // Each of these reads {"n":7} through the transport when let through.
    const QUrl refused[] = {
        QUrl::fromLocalFile(local.fileName()),
        QUrl(QStringLiteral("data:application/json,%7B%22n%22:7%7D")),
        QUrl(QStringLiteral("qrc:/fetch/thing.json")),
        QUrl(QStringLiteral("ftp://127.0.0.1/thing.json")),
    };
    for (const QUrl &url : refused) {
        // A new capture for each address keeps the message of an earlier refusal from satisfying
        // the check below.
        StdoutCapture out;
        auto [calls, value] = fetch(url);
        const std::string printed = out.text();
        EXPECT_EQ(calls, 1) << url.toString().toStdString();
        EXPECT_FALSE(value) << url.toString().toStdString();
        EXPECT_NE(printed.find("refused the scheme \"" + url.scheme().toStdString() + "\""), std::string::npos)
            << printed;
    }
}
