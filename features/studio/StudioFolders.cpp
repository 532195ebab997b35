#include "features/studio/StudioFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace studio {

namespace {

QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

// Copies source into target (which must not exist yet); links are not followed out of the picked item.
QString copyItem(const QString &source, const QString &target)
{
    const QFileInfo item(source);
    if (item.isSymLink())
        return QStringLiteral("%1 is a link").arg(item.fileName());
    if (item.isFile()) {
        QFile file(source);
        return file.copy(target) ? QString() : file.errorString();
    }
    if (!item.isDir())
        return QStringLiteral("%1 does not exist").arg(source);
    if (!QDir().mkpath(target))
        return QStringLiteral("Could not create %1").arg(target);
    QDirIterator entries(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        if (QString error = copyItem(entries.filePath(), QDir(target).filePath(entries.fileName())); !error.isEmpty())
            return error;
    }
    return {};
}

bool removeItem(const QString &path)
{
    const QFileInfo item(path);
    if (item.isDir() && !item.isSymLink())
        return QDir(path).removeRecursively();
    return !item.exists() && !item.isSymLink() ? true : QFile::remove(path);
}

} // namespace

QString importParentFolder(const Uuid &localID)
{
    return QDir(dataFolder()).filePath(QString::fromStdString(localID.string()));
}

QString importModelFolder(const Uuid &localID) { return QDir(importParentFolder(localID)).filePath(QStringLiteral("model")); }

QString workFolder() { return QDir(dataFolder()).filePath(QStringLiteral("sellerModels")); }

QString copyReplacing(const QString &source, const QString &destination)
{
    const QFileInfo target(destination);
    if (!QDir().mkpath(target.absolutePath()))
        return QStringLiteral("Could not create %1").arg(target.absolutePath());
    const QString partial = QDir(target.absolutePath()).filePath(u'.' + target.fileName() + QStringLiteral(".partial"));
    removeItem(partial);
    if (QString error = copyItem(source, partial); !error.isEmpty()) {
        removeItem(partial);
        return error;
    }
    if (!removeItem(destination) || !QDir().rename(partial, destination)) {
        removeItem(partial);
        return QStringLiteral("Could not replace %1").arg(destination);
    }
    return {};
}

} // namespace studio
