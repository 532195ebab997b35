/*
 * Keeps lighting map texels on disk, one file per key, under a folder shared by the whole process.
 * key() gives an empty key when no folder is set or the content has no digest. load() answers a
 * missing, unreadable or wrongly sized entry with an empty array, and store() only warns when
 * writing fails.
 */
#include "platform/scene/render/LightingMapCache.h"

#include "platform/scene/render/DriverCacheFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace scene::render {

namespace {

DriverCacheFolder maps{QLatin1StringView(".maps")};

} // namespace

void LightingMapCache::setFolder(const QString &folder)
{
    maps.setPath(folder);
}

QString LightingMapCache::folder()
{
    return maps.path();
}

QByteArray LightingMapCache::key(QByteArrayView recipe, QByteArrayView contentDigest)
{
    return folder().isEmpty() || contentDigest.isEmpty() ? QByteArray() : DriverCacheFolder::key(recipe, contentDigest);
}

QByteArray LightingMapCache::load(const QByteArray &key, qsizetype size)
{
    const QString path = maps.entryPath(key);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() != size) {
        // With 4096 bytes expected, a 4000-byte file is deleted here and counts as a miss.
        file.remove();
        return {};
    }
    QByteArray texels = file.readAll();
    return texels.size() == size ? texels : QByteArray();
}

void LightingMapCache::store(const QByteArray &key, const QByteArray &texels)
{
    const QString path = maps.entryPath(key);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // The data goes to a temporary file that commit() renames, so a failed write leaves an earlier
    // entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(texels) != texels.size() || !file.commit())
        qWarning("Lighting maps cannot be stored in %s: %s", qPrintable(path), qPrintable(file.errorString()));
}

} // namespace scene::render
