#include "session/NetworkingError.h"

NotificationItem networkingError(const QString &message)
{
    return NotificationItem{QStringLiteral("Networking Error"),
                            message,
                            QStringLiteral("exclamationmark.triangle.fill"),
                            QColor(Qt::yellow),
                            NotificationItem::NotificationType::error,
                            {}};
}
