#include "session/AppearanceSetting.h"
#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"
#include "ui-kit/ColorScheme.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AppearanceSetting, ProviderStartsWithTheStoredChoiceAndStoresChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    const QString key = QString::fromLatin1(appearance_setting::key);
    {
        SettingsStore store(path);
        ColorSchemeProvider provider;
        appearance_setting::bind(provider, store);
        EXPECT_EQ(provider.setting(), ColorSchemeSetting::system); // nothing stored yet
        provider.setSetting(ColorSchemeSetting::dark);
        EXPECT_EQ(store.string(key), QStringLiteral("dark"));
    }
    struct Case {
        const char *stored;
        ColorSchemeSetting expected;
    };
    for (const Case &c : {Case{"dark", ColorSchemeSetting::dark}, Case{"light", ColorSchemeSetting::light},
                          Case{"system", ColorSchemeSetting::system}, Case{"sepia", ColorSchemeSetting::system}}) {
        SettingsStore store(path);
        store.setValue(key, c.stored);
        ColorSchemeProvider provider(ColorSchemeSetting::light);
        appearance_setting::bind(provider, store);
        EXPECT_EQ(provider.setting(), c.expected) << c.stored;
    }
    // A reopened store reads what the last provider stored.
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.string(key), QStringLiteral("sepia"));
}
