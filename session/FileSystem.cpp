#include "session/FileSystem.h"

#include <QDir>
#include <QFileInfo>

QString createDirectoryIfMissing(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return {};
    if (info.exists() || info.isSymLink())
        return QStringLiteral("%1 exists and is not a folder.").arg(QDir::toNativeSeparators(path));
    if (!QDir().mkpath(path))
        return QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(path));
    return {};
}
