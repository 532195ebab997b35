/*
 * Checks that MapSettings::load lays stored values over the defaults, and that tileURL fills its
 * template only into web addresses.
 */
#include "platform/map/MapSettings.h"

#include <QHash>

#include <gtest/gtest.h>

using geo::MapSettings;

TEST(MapSettings, StoredValuesOverrideTheDefaultsAndTemplatesMakeOnlyWebURLs)
{
    const MapSettings defaults;
    const QHash<QString, QString> stored{
        {QString::fromLatin1(MapSettings::tileURLTemplateKey), QStringLiteral("http://127.0.0.1:9/t/{z}/{x}/{y}.png")},
        {QString::fromLatin1(MapSettings::tileAttributionKey), QString()}, // empty keeps the default
        {QString::fromLatin1(MapSettings::userAgentKey), QStringLiteral("Agent/2")},
    };
    QStringList asked;
    // The callback returns nullopt for a key that is not stored. Each call is logged, repeats
    // included, so the size of four below also rules out asking twice for a key.
    const MapSettings settings = MapSettings::load([&](const QString &key) -> std::optional<QString> {
        asked << key;
        const auto it = stored.find(key);
        return it == stored.end() ? std::nullopt : std::optional<QString>(*it);
    });
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(settings.tileURLTemplate, QStringLiteral("http://127.0.0.1:9/t/{z}/{x}/{y}.png"));
    EXPECT_EQ(settings.tileAttribution, defaults.tileAttribution);
    EXPECT_EQ(settings.geocoderURL, defaults.geocoderURL);
    EXPECT_EQ(settings.userAgent, QStringLiteral("Agent/2"));
    // The tile key lists zoom, column and row, so {3, 5, 2} becomes 3/5/2.
    EXPECT_EQ(settings.tileURL({3, 5, 2}), QUrl(QStringLiteral("http://127.0.0.1:9/t/3/5/2.png")));

    MapSettings local = settings;
    // A local file, a Qt resource and a template with no scheme each give an empty URL.
    for (const char *refused : {"file:///tiles/{z}/{x}/{y}.png", "qrc:/tiles/{z}.png", "{z}/{x}/{y}.png"}) {
        local.tileURLTemplate = QString::fromLatin1(refused);
        EXPECT_TRUE(local.tileURL({3, 5, 2}).isEmpty()) << refused;
    }
}
