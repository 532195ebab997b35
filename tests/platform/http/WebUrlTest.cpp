/*
 * Tables of addresses pin down three checks: which URLs count as web addresses, which hosts are
 * loopback, and which URLs are accepted as secure. The last combines the other ideas, since plain
 * http passes it only on a loopback host while https passes with an ordinary one. Each loop prints
 * the address on failure and carries on, so one bad row does not hide the others.
 */
#include "platform/http/WebUrl.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

TEST(WebUrl, OnlyHttpAndHttpsWithAHostAreWebAddresses)
{
    struct Case {
        const char *url;
        bool web;
    };
    const Case cases[] = {
        {"https://pelmox.com/showcase/1", true},
        {"HTTP://127.0.0.1:8080/x", true},
        {"http://[::1]/x", true},
        {"https:///no-host", false},
        {"file:///etc/passwd", false},
        {"qrc:/samples/ShowcaseResponse.json", false},
        {"data:application/json,{}", false},
        {"javascript:alert(1)", false},
        {"ftp://pelmox.com/a", false},
        {"mailto:team@pelmox.com", false},
        {"relative/path", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(http::isWebURL(QUrl(QString::fromLatin1(c.url))), c.web) << c.url;
}

TEST(WebUrl, LoopbackHostsAreLocalhostAndTheLoopbackNetworks)
{
    for (const char *host : {"localhost", "LOCALHOST", "127.0.0.1", "127.255.1.2", "::1"})
        EXPECT_TRUE(http::isLoopbackHost(QString::fromLatin1(host))) << host;
    for (const char *host : {"10.0.0.1", "localhost.evil.net", "128.0.0.1", "::2", "", "pelmox.com"})
        EXPECT_FALSE(http::isLoopbackHost(QString::fromLatin1(host))) << host;
}

TEST(WebUrl, TrustedAddressesAreHttpsOrHttpOnThisComputer)
{
    for (const char *url : {"https://updates.pelmox.com/feed.json", "HTTPS://pelmox.com", "http://127.0.0.1:8080/feed",
                            "http://localhost/feed", "http://[::1]/feed"})
        EXPECT_TRUE(http::isSecureWebURL(QUrl(QString::fromLatin1(url)))) << url;
    for (const char *url : {"http://updates.pelmox.com/feed.json", "http://10.0.0.1/feed", "http://localhost.evil.net/",
                            "ftp://127.0.0.1/feed", "file:///etc/passwd", ""})
        EXPECT_FALSE(http::isSecureWebURL(QUrl(QString::fromLatin1(url)))) << url;
}
