#include "session/ModelCache.h"

#include "platform/archive/ZipExtractor.h"
#include "platform/runtime/MainThread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

const QString mountPrefix = QStringLiteral("mount_");
const QString archiveSuffix = QStringLiteral(".pelmoxmodel");

} // namespace

ModelCache::ModelCache(QString folder, QObject *parent)
    : QObject(parent),
      folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : std::move(folder))
{
    removeLeftovers();
}

ModelCache::~ModelCache()
{
    stopUnpacks_.request_stop();
    for (auto &[key, transfer] : running_)
        transfer.cancel();
}

void ModelCache::removeLeftovers()
{
    const QDir folder(folder_);
    // An archive without its folder: at once, so that a load of its key that starts next finds nothing of it.
    for (const QFileInfo &item : folder.entryInfoList({QLatin1Char('*') + archiveSuffix}, QDir::Files)) {
        if (!QFileInfo(mountPath(item.completeBaseName())).isDir())
            QFile::remove(item.absoluteFilePath());
    }
    // Unpack folders, named so that no later unpack takes their names, may hold gigabytes: removed on the pool.
    QStringList unpacks;
    for (const QFileInfo &item : folder.entryInfoList({QLatin1Char('.') + mountPrefix + QLatin1Char('*')},
                                                      QDir::Dirs | QDir::Hidden | QDir::NoSymLinks))
        unpacks << item.absoluteFilePath();
    if (!unpacks.isEmpty())
        QThreadPool::globalInstance()->start([unpacks] {
            for (const QString &path : unpacks)
                QDir(path).removeRecursively();
        });
}

QString ModelCache::key(const QUrl &url)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString ModelCache::archivePath(const QString &key) const
{
    return QDir(folder_).filePath(key + archiveSuffix);
}

QString ModelCache::mountPath(const QString &key) const
{
    return QDir(folder_).filePath(mountPrefix + key);
}

bool ModelCache::load(const QUrl &url, http::Progress progress, Done done)
{
    const QString key = ModelCache::key(url);
    if (running_.count(key))
        return false;
    const QString mount = mountPath(key);
    if (QFileInfo(mount).isDir()) {
        done(Result{mount, false, {}});
        return true;
    }
    if (!QDir().mkpath(folder_)) {
        const QString failure = QStringLiteral("The cache folder %1 could not be made.").arg(folder_);
        QMetaObject::invokeMethod(
            this, [this, key, failure, done] { fail(key, failure, done); }, Qt::QueuedConnection);
        return true;
    }
    // The package goes to its storage host as it is: no token, no service headers.
    http::Request request;
    request.request = QNetworkRequest(url);
    running_[key] = http::Transport::download(
        std::move(request), archivePath(key), std::move(progress),
        [self = QPointer<ModelCache>(this), key, done = std::move(done)](const http::Reply &reply) {
            if (!self)
                return;
            if (reply.isSuccess()) {
                self->unpack(key, done);
                return;
            }
            self->fail(key,
                       reply.transportFailed()
                           ? reply.errorString
                           : QStringLiteral("The server answered with status %1.").arg(reply.status),
                       done);
        });
    return true;
}

void ModelCache::unpack(const QString &key, Done done)
{
    const QString archive = archivePath(key);
    const QString mount = mountPath(key);
    QThreadPool::globalInstance()->start([self = QPointer<ModelCache>(this), key, archive, mount,
                                          done = std::move(done), stop = stopUnpacks_.get_token()] {
        const std::optional<archive::ArchiveError> error = archive::ZipExtractor().extract(
            archive, mount, archive::TaskControl{{}, stop});
        // The folder answers every later load; the archive would only double the package on disk.
        if (!error)
            QFile::remove(archive);
        mainthread::post([self, key, mount, error, done] {
            if (!self)
                return;
            if (error) {
                self->fail(key, error->message, done);
                return;
            }
            self->running_.erase(key);
            done(Result{mount, true, {}});
        });
    });
}

void ModelCache::fail(const QString &key, const QString &failure, const Done &done)
{
    // An archive that cannot be unpacked, or an older one left beside a failed download, must not stay.
    QFile::remove(archivePath(key));
    running_.erase(key);
    done(Result{{}, false, failure.isEmpty() ? QStringLiteral("Unknown Error") : failure});
}

#include "moc_ModelCache.cpp"
