#include "session/Downloader.h"

#include "session/FileSystem.h"
#include "service/media/TransferFraction.h"

#include "platform/http/HttpTransport.h"
#include "platform/image/ImageCache.h"
#include "platform/http/WebUrl.h"
#include "platform/runtime/ConsoleLog.h"
#include "resources/samples/GeneratedResources.h"
#include "ui-kit/PreviewMode.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

bool isCached(const QString &file)
{
    const QFileInfo cached(file);
    return cached.isFile() && cached.isReadable();
}

} // namespace

Downloader::Downloader(QUrl url, QObject *parent) : QObject(parent), url_(std::move(url))
{
    consoleLine(QStringLiteral("Init downloader"));
    if (const QString problem = createDirectoryIfMissing(downloadsFolder()); !problem.isEmpty())
        consoleLine(problem);
    completedURL_ = cachePath(url_);
}

Downloader::~Downloader()
{
    transfer_.cancel();
}

QString Downloader::downloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/downloads");
}

QString Downloader::cacheFileName(const QUrl &url)
{
    static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    const QByteArray hash = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256);
    const QString name = QString::fromLatin1(hash.toHex());
    const QString extension = QFileInfo(url.path()).suffix();
    return plainExtension.match(extension).hasMatch() ? name + u'.' + extension : name;
}

QString Downloader::cachePath(const QUrl &url)
{
    return downloadsFolder() + u'/' + cacheFileName(url);
}

std::optional<QString> Downloader::cachedFile(const QUrl &url)
{
    const QString file = cachePath(url);
    return isCached(file) ? std::optional(file) : std::nullopt;
}

void Downloader::start()
{
    // An unreadable cached file is fetched again.
    if (isCached(completedURL_)) {
        QMetaObject::invokeMethod(
            this, [this] { finish(true); }, Qt::QueuedConnection);
        return;
    }
    // Preview mode asks no server: the sample records' files come from the generated samples.
    if (isPreviewMode()) {
        const QString sample =
            QDir(generatedResource(QStringLiteral("samples/pictures"))).filePath(imaging::ImageCache::fileName(url_));
        const bool copied = QFileInfo(sample).isFile() && QFile::copy(sample, completedURL_);
        if (!copied)
            consoleLine(QStringLiteral("Preview mode holds no sample for ") + url_.toString());
        QMetaObject::invokeMethod(
            this, [this, copied] { finish(copied); }, Qt::QueuedConnection);
        return;
    }
    if (!url_.isValid() || !http::isWebURL(url_)) {
        consoleLine(QStringLiteral("Refused to download a URL that is not http or https"));
        QMetaObject::invokeMethod(
            this, [this] { finish(false); }, Qt::QueuedConnection);
        return;
    }

    http::Request request;
    request.request = QNetworkRequest(url_);
    QPointer<Downloader> self(this);
    transfer_ = http::Transport::download(
        std::move(request), completedURL_,
        [self](qint64 received, qint64 total) {
            if (self)
                self->setDownloadProgress(transferFraction(received, total));
        },
        [self](const http::Reply &reply) {
            if (!self)
                return;
            if (!reply.isSuccess()) {
                const QString why = reply.transportFailed() ? reply.errorString
                                                            : QStringLiteral("status %1").arg(reply.status);
                consoleLine(QStringLiteral("Download failed: ") + why);
                self->finish(false);
                return;
            }
            self->finish(true);
        });
}

void Downloader::finish(bool stored)
{
    if (stored)
        setDownloadProgress(1.0);
    if (fileCompletion_)
        fileCompletion_(stored ? std::optional<QString>(completedURL_) : std::nullopt);
}

void Downloader::setDownloadProgress(std::optional<double> progress)
{
    if (progress && downloadProgress_ && *progress < *downloadProgress_)
        return;
    if (progress == downloadProgress_)
        return;
    downloadProgress_ = progress;
    Q_EMIT downloadProgressChanged();
}

#include "moc_Downloader.cpp"
