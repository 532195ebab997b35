#pragma once

#include <QFileDevice>

// The permissions a new file gets under the process's umask (read and write for all, less what the umask takes), for
// files made through a route that ignores it: QTemporaryFile makes them readable by their owner only.
QFileDevice::Permissions newFilePermissions();
