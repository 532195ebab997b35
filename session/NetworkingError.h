#pragma once

#include "foundation/NotificationItem.h"

#include <QString>

// The banner that tells the user a transfer or a service step failed.
NotificationItem networkingError(const QString &message);
