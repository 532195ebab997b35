/*
 * Stores each file under a hash of its URL and holds no index in memory: the folder is the only
 * record. store() trims after each write, and read() does not renew a file's time, so age since
 * writing decides what goes.
 */
#include "platform/image/ImageCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace imaging {

ImageCache::ImageCache(QString folder, qint64 budgetBytes) : folder_(std::move(folder)), budgetBytes_(budgetBytes) {}

QString ImageCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

QString ImageCache::fileName(const QUrl &url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex());
}

std::optional<QByteArray> ImageCache::read(const QUrl &url) const
{
    QFile file(QDir(folder_).filePath(fileName(url)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool ImageCache::store(const QUrl &url, const QByteArray &bytes) const
{
    if (!QDir().mkpath(folder_))
        return false;
    QSaveFile file(QDir(folder_).filePath(fileName(url)));
    // The data stays in a temporary file until commit() renames it, so a failed write leaves an
    // earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    trim();
    return true;
}

void ImageCache::trim() const
{
    // Newest first; everything past the budget goes.
    const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo &file : files) {
        // Removed files still count: with a budget of 100 and sizes 60, 50 and 10 the sum runs 60,
        // 110, 120, and the last two go.
        total += file.size();
        if (total > budgetBytes_)
            QFile::remove(file.filePath());
    }
}

} // namespace imaging
