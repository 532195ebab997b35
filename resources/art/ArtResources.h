#pragma once

#include <QString>

// Paths of the bundled images.
namespace art {
inline QString imagePath(const QString &name) { return QStringLiteral(":/images/") + name + ".svg"; }
} // namespace art
