#pragma once

#include "OrvCore/NotificationItem.h"

#include <QString>

// The banner that tells the user a transfer or a service step failed.
NotificationItem networkingError(const QString &message);
