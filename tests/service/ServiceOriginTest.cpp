/*
 * Checks which addresses are accepted as the service's origin, how an origin decides whether a URL
 * belongs to it, and where the configured address is looked up. parse yields an optional that is
 * empty on refusal; resolve builds on the same rules but adds a problem text for the user. The
 * lookup test changes a process-wide environment variable, so it has to set and clear it in a
 * fixed order.
 */
#include "service/ServiceOrigin.h"
#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ServiceOrigin, AcceptsHttpsAndLoopbackHttpOnly)
{
    struct Case {
        const char *text;
        const char *base; // empty: refused
    };
    const Case cases[] = {
        {"https://api.pelmox.com", "https://api.pelmox.com"},
        {"https://API.pelmox.com/", "https://api.pelmox.com"},
        {"https://api.pelmox.com:8443", "https://api.pelmox.com:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.1.2.3", "http://127.1.2.3"},
        {"http://localhost:9000", "http://localhost:9000"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"http://api.pelmox.com", ""},
        {"http://10.0.0.1", ""},
        {"ftp://api.pelmox.com", ""},
        {"https://user:pw@api.pelmox.com", ""},
        {"https://api.pelmox.com/v1", ""},
        {"https://api.pelmox.com?x=1", ""},
        {"not a url", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        const auto origin = ServiceOrigin::parse(QString::fromLatin1(c.text));
        // Looks at the first character; an empty string starts with the terminating zero and so
        // selects the refusal branch.
        if (*c.base) {
            ASSERT_TRUE(origin) << c.text;
            EXPECT_EQ(origin->baseURL(), QString::fromLatin1(c.base)) << c.text;
        } else {
            EXPECT_FALSE(origin) << c.text;
        }
    }
}

TEST(ServiceOrigin, ContainsOnlySameSchemeHostAndPort)
{
    const auto origin = *ServiceOrigin::parse(QStringLiteral("https://api.pelmox.com"));
    EXPECT_TRUE(origin.contains(QUrl(QStringLiteral("https://api.pelmox.com/showcase/1"))));
    // 443 is the default port for https, so naming it changes nothing, whereas 444 is a different
    // origin.
    EXPECT_TRUE(origin.contains(QUrl(QStringLiteral("https://api.pelmox.com:443/x"))));
    EXPECT_FALSE(origin.contains(QUrl(QStringLiteral("http://api.pelmox.com/x"))));
    EXPECT_FALSE(origin.contains(QUrl(QStringLiteral("https://api.pelmox.com:444/x"))));
    // The accepted host is a prefix of this one; hosts must be compared whole, not by their
    // beginning.
    EXPECT_FALSE(origin.contains(QUrl(QStringLiteral("https://api.pelmox.com.evil.net/x"))));
    EXPECT_FALSE(origin.contains(QUrl(QStringLiteral("https://bucket.storage.net/x"))));
}

TEST(ServiceOrigin, ResolvesEnvironmentBeforeSettingAndNamesTheSetting)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("s.json")));
    // The environment wins over the setting, so a value inherited from the shell would hide the
    // cases below.
    qunsetenv("PELMOX_BASE_URL");
    auto none = ServiceOrigin::resolve(store);
    EXPECT_FALSE(none.origin);
    EXPECT_TRUE(none.problem.contains(QLatin1String("service/baseURL")));

    // A setting that is present but refused must also name its key, so the user knows which entry
    // to correct.
    store.setValue(QStringLiteral("service/baseURL"), "http://example.com");
    auto refused = ServiceOrigin::resolve(store);
    EXPECT_FALSE(refused.origin);
    EXPECT_TRUE(refused.problem.contains(QLatin1String("service/baseURL")));

    store.setValue(QStringLiteral("service/baseURL"), "https://setting.example.com");
    EXPECT_EQ(ServiceOrigin::resolve(store).origin->baseURL(), QStringLiteral("https://setting.example.com"));
    // The setting from the previous step stays in the store, so this shows precedence and not
    // merely a fallback.
    qputenv("PELMOX_BASE_URL", "https://env.example.com");
    EXPECT_EQ(ServiceOrigin::resolve(store).origin->baseURL(), QStringLiteral("https://env.example.com"));
    // The variable belongs to the process and would otherwise reach tests that run later.
    qunsetenv("PELMOX_BASE_URL");
}
