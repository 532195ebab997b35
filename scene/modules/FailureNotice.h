#pragma once

#include <QString>

class Spatial;

// Tells the user, through the hub's engine, that a scene action failed: an error notification with
// the headline and "<file name>: <reason>". Nothing without a hub or an engine. Main thread.
void notifyFailure(Spatial *spatial, const QString &headline, const QString &file, const QString &reason);
// The same with a message of the caller's own.
void notifyFailure(Spatial *spatial, const QString &headline, const QString &message);
