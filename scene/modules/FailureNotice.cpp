/*
 * Builds an error notification for the hub's engine; the variant with a file only composes the
 * message and delegates, so the null checks stay in one place.
 */
#include "scene/modules/FailureNotice.h"

#include "scene/Spatial.h"

#include "ui-kit/Palette.h"

#include <QFileInfo>

void notifyFailure(Spatial *spatial, const QString &headline, const QString &file, const QString &reason)
{
    // One arg() call fills both places, so "%2" inside a file name stays plain text.
    notifyFailure(spatial, headline, QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), reason));
}

void notifyFailure(Spatial *spatial, const QString &headline, const QString &message)
{
    SpatialEngine *engine = spatial ? spatial->engine() : nullptr;
    if (!engine)
        return;
    NotificationItem item;
    item.headline = headline;
    item.message = message;
    item.iconImage = QStringLiteral("exclamationmark.triangle.fill");
    item.accentColor = palette::dreamRed();
    item.notificationType = NotificationItem::NotificationType::error;
    engine->notify(std::move(item));
}
