#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

class SettingsStore;

enum class ColorScheme { light, dark };

// The user's choice of appearance; system follows the desktop.
enum class ColorSchemeSetting { light, dark, system };

// The colour scheme in force. The setting lives in the settings store under "appearance/colorScheme"
// ("light", "dark" or "system", default "system"). With system, the desktop portal's "color-scheme"
// decides when it states a preference; otherwise the lightness of the application palette does.
class ColorSchemeProvider : public QObject {
    Q_OBJECT
public:
    explicit ColorSchemeProvider(SettingsStore &settings, QObject *parent = nullptr);

    // The provider of the application's settings store, listening to the desktop portal.
    static ColorSchemeProvider &shared();

    ColorScheme scheme() const { return scheme_; }
    ColorSchemeSetting setting() const { return setting_; }
    void setSetting(ColorSchemeSetting setting);

    // The desktop's stated preference; nullopt when it states none.
    void setSystemPreference(std::optional<ColorScheme> preference);

    // Follows the desktop portal's "color-scheme" on the session bus, when there is one.
    void listenToDesktopPortal();

    static QString settingKey() { return QStringLiteral("appearance/colorScheme"); }

Q_SIGNALS:
    void schemeChanged(ColorScheme scheme);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void reevaluate();

    SettingsStore &settings_;
    ColorSchemeSetting setting_ = ColorSchemeSetting::system;
    std::optional<ColorScheme> systemPreference_;
    ColorScheme scheme_ = ColorScheme::light;
};
