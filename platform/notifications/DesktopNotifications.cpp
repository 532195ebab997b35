#include "platform/notifications/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace notifications {

bool desktopNotificationsAuthorized()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    // A notification daemon may be started on demand by the bus.
    return bus.interface()->isServiceRegistered(service).value()
           || bus.interface()->activatableServiceNames().value().contains(service);
}

} // namespace notifications
