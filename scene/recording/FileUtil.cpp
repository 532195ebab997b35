/*
 * Names, prepares and deletes the files that recordings are written to. The two naming functions
 * only compose a path and create nothing on disk, so createDirectory() has to succeed for a URL
 * before a writer opens it. Both functions that touch the disk report failure by returning false,
 * after a line in the log.
 */
#include "scene/recording/FileUtil.h"

#include "scene/recording/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QString fileUtilTag = QStringLiteral("FileUtil");
// Owner and user flags set the same mode bits on Unix. The execute bit is what lets the owner
// enter the folder.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

// On Unix this compares the folder's numeric owner with the real user id of the process.
bool ownedByUser(const QFileInfo &info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    return info.isWritable();
#endif
}

} // namespace

QString FileUtil::temporaryFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("SceneVideoEngine"));
}

QUrl FileUtil::temporaryVideoURL()
{
    const QString name = QStringLiteral("%1.mp4").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    return QUrl::fromLocalFile(QDir(temporaryFolder()).filePath(name));
}

bool FileUtil::deleteFile(const QUrl &url)
{
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link test makes sure such a
    // link is removed too instead of counting as nothing left.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (QFile::remove(path))
        return true;
    Logger::log(fileUtilTag, QStringLiteral("Problem with deleting file in FileUtil ") + path);
    return false;
}

bool FileUtil::createDirectory(const QUrl &url)
{
    // The URL names the file, not the folder: for /a/b/x.mp4 the folder made and checked is /a/b.
    const QString folder = QFileInfo(url.toLocalFile()).absolutePath();
    const QFileInfo info(folder);
    if (!info.exists()) {
        Logger::log(fileUtilTag, QStringLiteral("Creating directory at: ") + folder);
        if (!QDir().mkpath(folder)) {
            Logger::log(fileUtilTag, QStringLiteral("Problem creating directory at: ") + folder);
            return false;
        }
    }
    // QFileInfo caches what it read, so a new one is needed to see the folder that mkpath() may
    // just have made.
    const QFileInfo made(folder);
    // A link or another user's folder in its place would put the recordings where others can read them.
    if (made.isSymLink() || !made.isDir() || !ownedByUser(made) || !QFile::setPermissions(folder, ownerOnly)) {
        Logger::log(fileUtilTag, QStringLiteral("Problem creating directory at: ") + folder);
        return false;
    }
    return true;
}
