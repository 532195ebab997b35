#pragma once

#include <QColor>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// A banner at the top of the window that removes itself after a fixed time.
struct NotificationItem {
    enum class NotificationType { notification, success, error, warning };

    // Seconds a notification of any kind stays up.
    static constexpr std::chrono::milliseconds duration(NotificationType) { return std::chrono::milliseconds(3200); }

    QString headline;
    QString message;
    std::optional<QString> iconImage;  // system symbol name, drawn through the kit's symbol table
    std::optional<QColor> accentColor; // none: the colour set's hierarchyLow
    NotificationType notificationType = NotificationType::notification;
    std::function<void()> tapAction; // empty: a click does nothing
};
