#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

enum class ColorScheme { light, dark };

// The user's choice of appearance; system follows the desktop.
enum class ColorSchemeSetting { light, dark, system };

// "light", "dark" or "system", and back; an unknown name gives nothing.
QString colorSchemeSettingName(ColorSchemeSetting setting);
std::optional<ColorSchemeSetting> colorSchemeSettingNamed(const QString &name);

// The colour scheme in force. With the setting system, the desktop portal's "color-scheme" decides
// when it states a preference; otherwise the lightness of the application palette does. Keeping the
// setting between runs is the owner's business: it starts the provider with it and follows
// settingChanged.
class ColorSchemeProvider : public QObject {
    Q_OBJECT
public:
    explicit ColorSchemeProvider(ColorSchemeSetting setting = ColorSchemeSetting::system, QObject *parent = nullptr);

    // The application's provider, listening to the desktop portal; it starts at system.
    static ColorSchemeProvider &shared();

    ColorScheme scheme() const { return scheme_; }
    ColorSchemeSetting setting() const { return setting_; }
    void setSetting(ColorSchemeSetting setting);

    // The desktop's stated preference; nullopt when it states none.
    void setSystemPreference(std::optional<ColorScheme> preference);

    // Follows the desktop portal's "color-scheme" on the session bus, when there is one.
    void listenToDesktopPortal();

Q_SIGNALS:
    void schemeChanged(ColorScheme scheme);
    void settingChanged(ColorSchemeSetting setting);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void reevaluate();

    ColorSchemeSetting setting_;
    std::optional<ColorScheme> systemPreference_;
    ColorScheme scheme_ = ColorScheme::light;
};
