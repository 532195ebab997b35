#pragma once

#include <QByteArray>

namespace scene::render {

// The current context's driver as named by its vendor, renderer and version strings; empty without a
// current context. What a driver made is only taken back by the same driver.
QByteArray driverIdentity();

} // namespace scene::render
