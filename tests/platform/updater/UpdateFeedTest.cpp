#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "platform/updater/UpdateFeed.h"

#include <QNetworkProxy>
#include <QSignalSpy>

#include <gtest/gtest.h>

using updater::compareVersions;

TEST(CompareVersions, NumericPerComponent)
{
    struct Case {
        const char *a, *b;
        std::optional<int> order;
    };
    const Case cases[] = {
        {"1.0.0", "1.0.0", 0},     {"1.2", "1.2.0", 0},           {"1.10.0", "1.9.9", 1},
        {"2", "10", -1},           {"1.0.1", "1.0", 1},           {"0.9", "1.0.0", -1},
        {"01.2", "1.2", 0},        {"1.0.0", "1.0.0.1", -1},      {"1.0-beta", "1.0", std::nullopt},
        {"", "1.0", std::nullopt}, {"1..0", "1.0", std::nullopt}, {"v2", "1", std::nullopt},
        {"1.0", " 1.0 ", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order) << c.a << " vs " << c.b;
}

TEST(UpdateFeed, OnlyANewerVersionWithAWebLinkIsAnnounced)
{
    TestService service;
    struct Case {
        const char *what;
        TestService::Reply reply;
        bool announced;
    };
    const Case cases[] = {
        {"newer", TestService::Reply::json(R"({"version":"1.2.0","url":"https://pelmox.com/download"})"), true},
        {"same", TestService::Reply::json(R"({"version":"1.1","url":"https://pelmox.com/download"})"), false},
        {"older", TestService::Reply::json(R"({"version":"1.0.9","url":"https://pelmox.com/download"})"), false},
        {"missing", TestService::Reply::json("{}", 404), false},
        {"garbage", TestService::Reply::json("<html>not json</html>"), false},
        {"not an object", TestService::Reply::json(R"(["1.2.0"])"), false},
        {"no url", TestService::Reply::json(R"({"version":"2.0"})"), false},
        {"file url", TestService::Reply::json(R"({"version":"2.0","url":"file:///tmp/setup.sh"})"), false},
        {"odd version", TestService::Reply::json(R"({"version":"2.0-rc1","url":"https://pelmox.com/d"})"), false},
    };
    for (const Case &c : cases) {
        service.on("GET", "/feed.json", c.reply);
        updater::UpdateFeed feed(QStringLiteral("1.1.0"));
        QSignalSpy announced(&feed, &updater::UpdateFeed::newerVersionAvailable);
        QSignalSpy finished(&feed, &updater::UpdateFeed::finished);
        feed.check(QUrl(service.baseURL() + QStringLiteral("/feed.json")));
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; })) << c.what;
        ASSERT_EQ(announced.size(), c.announced ? 1 : 0) << c.what;
        if (c.announced) {
            const auto release = announced.first().first().value<updater::Release>();
            EXPECT_EQ(release.version, QStringLiteral("1.2.0"));
            EXPECT_EQ(release.url, QUrl(QStringLiteral("https://pelmox.com/download")));
        }
    }
}

TEST(UpdateFeed, APlainHttpFeedElsewhereThanOnThisComputerSendsNothing)
{
    // Every request goes through the local service as a proxy, so one sent to another host would arrive there.
    TestService service;
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(service.port())));
    updater::UpdateFeed feed(QStringLiteral("1.0.0"));
    QSignalSpy finished(&feed, &updater::UpdateFeed::finished);
    feed.check(QUrl(QStringLiteral("http://updates.pelmox.com/feed.json")));
    const bool sent = waitFor([&] { return finished.size() > 0 || service.requestCount() > 0; }, 1000);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    EXPECT_FALSE(sent);
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST(UpdateFeed, UnsetOrNonWebFeedSendsNothing)
{
    TestService service;
    updater::UpdateFeed feed(QStringLiteral("1.0.0"));
    QSignalSpy finished(&feed, &updater::UpdateFeed::finished);
    feed.check(QUrl());
    feed.check(QUrl(QStringLiteral("file:///etc/passwd")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(finished.size(), 0);
}
