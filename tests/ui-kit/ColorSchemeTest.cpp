/*
 * Checks how ColorSchemeProvider settles on light or dark from three inputs. An explicit setting
 * wins, then the system preference, then the application palette. Signal spies count the changes,
 * so a repeated or overridden input that signalled again would show up.
 */
#include "ui-kit/ColorScheme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

class ColorSchemeTest : public ::testing::Test {
protected:
    // The palette belongs to the whole application, so a dark one left behind would alter the
    // scheme seen by later tests.
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }
};

TEST_F(ColorSchemeTest, SettingChangesAreSignalledOnceAndNamed)
{
    ColorSchemeProvider provider;
    EXPECT_EQ(provider.setting(), ColorSchemeSetting::system);
    QSignalSpy changed(&provider, &ColorSchemeProvider::schemeChanged);
    QSignalSpy settingChanged(&provider, &ColorSchemeProvider::settingChanged);
    provider.setSetting(ColorSchemeSetting::dark);
    EXPECT_EQ(provider.scheme(), ColorScheme::dark);
    provider.setSetting(ColorSchemeSetting::dark);
    EXPECT_EQ(changed.count(), 1); // only real changes are signalled
    ASSERT_EQ(settingChanged.count(), 1);
    EXPECT_EQ(settingChanged.at(0).at(0).value<ColorSchemeSetting>(), ColorSchemeSetting::dark);
    EXPECT_EQ(ColorSchemeProvider(ColorSchemeSetting::dark).scheme(), ColorScheme::dark);

    for (ColorSchemeSetting setting : {ColorSchemeSetting::light, ColorSchemeSetting::dark, ColorSchemeSetting::system})
        EXPECT_EQ(colorSchemeSettingNamed(colorSchemeSettingName(setting)), setting);
    // An unknown name gives no value rather than falling back to system.
    EXPECT_EQ(colorSchemeSettingNamed(QStringLiteral("sepia")), std::nullopt);
}

TEST_F(ColorSchemeTest, SystemFollowsThePortalElseThePalette)
{
    ColorSchemeProvider provider;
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
    // The three changes are light to dark by preference, back to light when the preference is
    // withdrawn, and dark again by palette.
    EXPECT_EQ(changed.count(), 3);

    // An explicit setting overrides the desktop.
    provider.setSetting(ColorSchemeSetting::light);
    EXPECT_EQ(provider.scheme(), ColorScheme::light);
    // The preference still arrives here, but must not show through the explicit light setting.
    provider.setSystemPreference(ColorScheme::dark);
    EXPECT_EQ(provider.scheme(), ColorScheme::light);
}
