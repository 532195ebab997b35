/*
 * Checks a loader that sends its request when constructed, decodes the JSON reply into a record
 * and then offers it as an optional value. A TestService answers over local HTTP, and a TestCore
 * built on its base URL carries the requests and keeps the reported failures in errors. Replies
 * arrive asynchronously, so each test waits before it judges the outcome.
 */
#include "tests/service/TestCore.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "service/NetworkLoader.h"
#include "foundation/coding/JsonCoding.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
struct Page {
    std::string title;
};
PELMOX_JSON_RECORD(Page, title)

using Loader = NetworkLoader<Page>;
} // namespace

class NetworkLoaderTest : public ::testing::Test {
protected:
    TestService service;
    // Initialised after service, in declaration order, because it needs the port the service is
    // already listening on.
    TestCore core{service.baseURL()};
};

TEST_F(NetworkLoaderTest, LoadsAtConstructionAndRunsCompletionFirst)
{
    service.on("GET", "/page", TestService::Reply::json(R"({"title":"Home"})"));
    std::vector<std::string> order;
    // The completion is written before the loader has an address, so it goes through this pointer.
    // It is filled right after construction, which relies on the reply not being delivered inside
    // the constructor.
    Loader *loaderPtr = nullptr;
    Loader loader(&core, {service.url("/page"), QStringLiteral("tok"), QStringLiteral("GET"), std::nullopt},
                  std::nullopt, [&](const Page &p) {
                      order.push_back("completion:" + p.title);
                      EXPECT_FALSE(loaderPtr->value());
                  });
    loaderPtr = &loader;
    QObject::connect(&loader, &NetworkLoaderBase::changed, [&] { order.push_back("changed"); });
    EXPECT_FALSE(loader.value());
    ASSERT_TRUE(waitFor([&] { return loader.value().has_value(); }));
    EXPECT_EQ(loader.value()->title, "Home");
    // The completion sees the value still empty, and changed follows it, so a completion can't
    // count on reading the record from the loader.
    EXPECT_EQ(order, (std::vector<std::string>{"completion:Home", "changed"}));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(NetworkLoaderTest, SendsNothingWithoutMethodOrWithInitialRecordOrAsValueLoader)
{
    Loader noMethod(&core, {service.url("/page"), std::nullopt, std::nullopt, std::nullopt});
    Loader withRecord(&core, {service.url("/page"), std::nullopt, QStringLiteral("GET"), std::nullopt}, Page{"x"});
    Loader value(Page{"y"});
    // No callback marks the absence of a request, so a fixed pause gives a wrongly sent one time
    // to arrive.
    QTest::qWait(100);
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_FALSE(noMethod.value());
    EXPECT_EQ(withRecord.value()->title, "x");
    EXPECT_EQ(value.value()->title, "y");
}

TEST_F(NetworkLoaderTest, UndecodableReplyLeavesLoaderEmpty)
{
    service.on("GET", "/page", TestService::Reply::json(R"({"nope":1})"));
    bool completed = false;
    Loader loader(&core, {service.url("/page"), std::nullopt, QStringLiteral("GET"), std::nullopt}, std::nullopt,
                  [&](const Page &) { completed = true; });
    // A failed decode runs no completion and sets no value; the error reported to the core is the
    // signal to wait for.
    ASSERT_TRUE(waitFor([&] { return !core.errors.empty(); }));
    EXPECT_FALSE(completed);
    EXPECT_FALSE(loader.value());
}

TEST_F(NetworkLoaderTest, LoaderGoneBeforeReplyStillRunsCompletion)
{
    // The 200 ms delay holds the reply back until the inner block has ended and the loader is
    // destroyed. The flag lives outside that block, so the late completion still writes to a live
    // variable.
    service.on("GET", "/page", TestService::Reply{200, R"({"title":"Late"})", {}, std::chrono::milliseconds(200)});
    bool completed = false;
    {
        Loader loader(&core, {service.url("/page"), std::nullopt, QStringLiteral("GET"), std::nullopt}, std::nullopt,
                      [&](const Page &) { completed = true; });
    }
    EXPECT_TRUE(waitFor([&] { return completed; }));
}
