/*
 * Works out one colour scheme from the user's setting, the desktop's preference and the
 * application palette. Changes to any of these lead to reevaluate(), which alone writes scheme_
 * and signals only a real change. The desktop's preference arrives over D-Bus, first as the reply
 * to an asynchronous read and later through change signals.
 */
#include "ui-kit/ColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants: 1 prefers dark, 2 prefers light, 0 states nothing.
std::optional<ColorScheme> preferenceFrom(QVariant value)
{
    // Unwraps until a plain value is left: a variant holding a variant holding 1 becomes 1, which
    // gives dark. A value that does not convert to a number counts as no preference.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint code = value.toUInt(&ok);
    if (ok && code == 1)
        return ColorScheme::dark;
    if (ok && code == 2)
        return ColorScheme::light;
    return std::nullopt;
}

ColorScheme paletteScheme()
{
    // Lightness runs from 0 to 255, so 128 splits it in the middle. A window colour of 0x1C1C1E
    // has a lightness of 29 and gives dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? ColorScheme::dark
                                                                                : ColorScheme::light;
}

} // namespace

// The match is exact and case-sensitive, so "Dark" gives nothing.
std::optional<ColorSchemeSetting> colorSchemeSettingNamed(const QString &name)
{
    if (name == QLatin1String("light"))
        return ColorSchemeSetting::light;
    if (name == QLatin1String("dark"))
        return ColorSchemeSetting::dark;
    if (name == QLatin1String("system"))
        return ColorSchemeSetting::system;
    return std::nullopt;
}

QString colorSchemeSettingName(ColorSchemeSetting setting)
{
    switch (setting) {
    case ColorSchemeSetting::light:
        return QStringLiteral("light");
    case ColorSchemeSetting::dark:
        return QStringLiteral("dark");
    case ColorSchemeSetting::system:
        break;
    }
    return QStringLiteral("system");
}

ColorSchemeProvider::ColorSchemeProvider(ColorSchemeSetting setting, QObject *parent)
    : QObject(parent), setting_(setting)
{
    if (qApp)
        qApp->installEventFilter(this);
    // If this yields dark, schemeChanged is emitted before anyone can be connected, so users must
    // read scheme() for the starting value.
    reevaluate();
}

ColorSchemeProvider &ColorSchemeProvider::shared()
{
    static ColorSchemeProvider *provider = [] {
        // The application object becomes the parent and the source of palette events, so the first
        // call belongs after its creation. The provider is destroyed with it, and the reference
        // must not be used later.
        auto *p = new ColorSchemeProvider(ColorSchemeSetting::system, qApp);
        p->listenToDesktopPortal();
        return p;
    }();
    return *provider;
}

void ColorSchemeProvider::setSetting(ColorSchemeSetting setting)
{
    if (setting == setting_)
        return;
    setting_ = setting;
    // The scheme is updated before settingChanged goes out, so its listeners already see the
    // matching scheme(). When both signals fire, schemeChanged comes first.
    reevaluate();
    Q_EMIT settingChanged(setting_);
}

void ColorSchemeProvider::setSystemPreference(std::optional<ColorScheme> preference)
{
    // A nullopt clears an earlier preference, and the system setting then falls back to the
    // palette.
    systemPreference_ = preference;
    reevaluate();
}

void ColorSchemeProvider::listenToDesktopPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before the read means a change made while the reply is pending is not missed.
    // The SLOT text is matched at run time, so renaming the slot or changing its argument types
    // still compiles but breaks the connection.
    bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                                       QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    // The call does not block; until the reply comes, the palette decides under the system
    // setting.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QVariant> reply = *call;
        // An error, such as no portal running, leaves the preference as it was.
        if (!reply.isError())
            setSystemPreference(preferenceFrom(reply.value()));
        // The watcher is still emitting finished here, so its deletion waits for the event loop.
        call->deleteLater();
    });
}

void ColorSchemeProvider::portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The portal sends this signal for other settings too, so both group and key must match.
    if (group == appearanceGroup && key == colorSchemeKey)
        setSystemPreference(preferenceFrom(value.variant()));
}

bool ColorSchemeProvider::eventFilter(QObject *watched, QEvent *event)
{
    // A new palette alters the result only under the system setting with no stated preference;
    // reevaluate() sorts that out.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        reevaluate();
    return QObject::eventFilter(watched, event);
}

void ColorSchemeProvider::reevaluate()
{
    ColorScheme next = ColorScheme::light;
    switch (setting_) {
    case ColorSchemeSetting::light:
        next = ColorScheme::light;
        break;
    case ColorSchemeSetting::dark:
        next = ColorScheme::dark;
        break;
    case ColorSchemeSetting::system:
        next = systemPreference_.value_or(paletteScheme());
        break;
    }
    if (next == scheme_)
        return;
    // Stored before the signal, so a listener calling scheme() gets the new value.
    scheme_ = next;
    Q_EMIT schemeChanged(scheme_);
}

#include "moc_ColorScheme.cpp"
