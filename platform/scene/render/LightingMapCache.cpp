#include "platform/scene/render/LightingMapCache.h"

#include "platform/scene/render/DriverIdentity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

namespace scene::render {

namespace {

QMutex mapsFolderMutex;
QString mapsFolder;

QString mapsEntryPath(const QByteArray &key)
{
    const QString folder = LightingMapCache::folder();
    return folder.isEmpty() || key.isEmpty() ? QString()
                                             : QDir(folder).filePath(QString::fromLatin1(key) + QLatin1String(".maps"));
}

} // namespace

void LightingMapCache::setFolder(const QString &folder)
{
    QMutexLocker lock(&mapsFolderMutex);
    mapsFolder = folder;
}

QString LightingMapCache::folder()
{
    QMutexLocker lock(&mapsFolderMutex);
    return mapsFolder;
}

QByteArray LightingMapCache::key(QByteArrayView recipe, QByteArrayView contentDigest)
{
    if (folder().isEmpty() || contentDigest.isEmpty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(driverIdentity());
    hash.addData(recipe);
    hash.addData(QByteArrayView("\n--\n"));
    hash.addData(contentDigest);
    return hash.result().toHex();
}

QByteArray LightingMapCache::load(const QByteArray &key, qsizetype size)
{
    const QString path = mapsEntryPath(key);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() != size) {
        file.remove();
        return {};
    }
    QByteArray texels = file.readAll();
    return texels.size() == size ? texels : QByteArray();
}

void LightingMapCache::store(const QByteArray &key, const QByteArray &texels)
{
    const QString path = mapsEntryPath(key);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(texels) != texels.size() || !file.commit())
        qWarning("Lighting maps cannot be stored in %s: %s", qPrintable(path), qPrintable(file.errorString()));
}

} // namespace scene::render
