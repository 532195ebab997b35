/*
 * Keeps tile data as files in one folder, where read() and write() both find the path through
 * pathFor() and a file's modification time serves as its age.
 */
#include "platform/map/TileDiskCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace geo {

TileDiskCache::TileDiskCache(QString folder) : folder_(std::move(folder)) {}

QString TileDiskCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/map-tiles");
}

QString TileDiskCache::pathFor(const QUrl &url) const
{
    // The hex digest is 64 characters from 0-9 and a-f, so a URL's slashes and query never reach
    // the file name.
    const QByteArray digest = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex();
    return folder_ + QLatin1Char('/') + QString::fromLatin1(digest);
}

std::optional<QByteArray> TileDiskCache::read(const QUrl &url) const
{
    const QString path = pathFor(url);
    const QFileInfo info(path);
    // Seven days are 604800 seconds; an entry exactly that old is still served.
    if (!info.isFile() || info.lastModified().secsTo(QDateTime::currentDateTime()) > std::chrono::seconds(maxAge).count())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool TileDiskCache::write(const QUrl &url, const QByteArray &data) const
{
    if (!QDir().mkpath(folder_))
        return false;
    QSaveFile file(pathFor(url));
    // The chain stops at the first failure: after a short write commit() is not called, and
    // QSaveFile discards its temporary file.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

} // namespace geo
