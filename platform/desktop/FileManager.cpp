/*
 * Turns a path into either a D-Bus request to the file manager or a folder opened through
 * QDesktopServices. The folder is used at once when the bus or the service is absent, and later,
 * from the reply handler, when the call reports an error.
 */
#include "platform/desktop/FileManager.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace desktop {

namespace {

bool openFolderOf(const QString &file)
{
    // A directory is opened itself, a file through its parent.
    const QFileInfo info(file);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.isDir() ? file : info.absolutePath()));
}

} // namespace

FileManager::Shown FileManager::reveal(const QString &path) const
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return Shown::nothing;
    const QString file = QDir::cleanPath(path);
    QDBusConnectionInterface *names = bus_.isConnected() ? bus_.interface() : nullptr;
    if (!names || !names->isServiceRegistered(QString::fromLatin1(serviceName)).value())
        return openFolderOf(file) ? Shown::folderOpened : Shown::nothing;

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(serviceName),
                                                       QString::fromLatin1(objectPath),
                                                       QString::fromLatin1(serviceName), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call));
    // The handler holds the path by value and has the watcher as its context, so it does not need
    // this FileManager to outlive the call.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [file](QDBusPendingCallWatcher *done) {
        if (done->isError())
            openFolderOf(file);
        done->deleteLater();
    });
    // The result is not known yet: a folder opened by the handler is not reported to the caller.
    return Shown::asked;
}

} // namespace desktop
