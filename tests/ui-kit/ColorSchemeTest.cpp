#include "OrvCore/SettingsStore.h"
#include "ui-kit/ColorScheme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ColorSchemeTest : public ::testing::Test {
protected:
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.json"))};
};

TEST_F(ColorSchemeTest, SettingIsStoredAndReadBack)
{
    {
        ColorSchemeProvider provider(store);
        EXPECT_EQ(provider.setting(), ColorSchemeSetting::system);
        QSignalSpy changed(&provider, &ColorSchemeProvider::schemeChanged);
        provider.setSetting(ColorSchemeSetting::dark);
        EXPECT_EQ(provider.scheme(), ColorScheme::dark);
        provider.setSetting(ColorSchemeSetting::dark);
        EXPECT_EQ(changed.count(), 1); // only real changes are signalled
    }
    EXPECT_EQ(store.string(ColorSchemeProvider::settingKey()), QStringLiteral("dark"));
    ColorSchemeProvider reopened(store);
    EXPECT_EQ(reopened.setting(), ColorSchemeSetting::dark);
    EXPECT_EQ(reopened.scheme(), ColorScheme::dark);

    store.setValue(ColorSchemeProvider::settingKey(), "sepia");
    EXPECT_EQ(ColorSchemeProvider(store).setting(), ColorSchemeSetting::system);
}

TEST_F(ColorSchemeTest, SystemFollowsThePortalElseThePalette)
{
    ColorSchemeProvider provider(store);
    QSignalSpy changed(&provider, &ColorSchemeProvider::schemeChanged);
    provider.setSystemPreference(ColorScheme::dark);
    EXPECT_EQ(provider.scheme(), ColorScheme::dark);

    // The portal stating no preference: the palette decides.
    provider.setSystemPreference(std::nullopt);
    EXPECT_EQ(provider.scheme(), ColorScheme::light);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    QGuiApplication::setPalette(dark);
    EXPECT_EQ(provider.scheme(), ColorScheme::dark);
    EXPECT_EQ(changed.count(), 3);

    // An explicit setting overrides the desktop.
    provider.setSetting(ColorSchemeSetting::light);
    EXPECT_EQ(provider.scheme(), ColorScheme::light);
    provider.setSystemPreference(ColorScheme::dark);
    EXPECT_EQ(provider.scheme(), ColorScheme::light);
}
