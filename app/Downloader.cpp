#include "app/Downloader.h"

#include "app/FileSystem.h"
#include "client-media/TransferFraction.h"

#include "platform/http/HttpTransport.h"
#include "platform/http/WebUrl.h"
#include "platform/runtime/ConsoleLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

Downloader::Downloader(QUrl url, QObject *parent) : QObject(parent), url_(std::move(url))
{
    consoleLine(QStringLiteral("Init downloader"));
    const QString folder = downloadsFolder();
    if (const QString problem = createDirectoryIfMissing(folder); !problem.isEmpty())
        consoleLine(problem);
    completedURL_ = folder + u'/' + cacheFileName(url_);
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

void Downloader::start()
{
    QFile cached(completedURL_);
    if (cached.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = cached.readAll();
        if (cached.error() == QFileDevice::NoError) {
            QMetaObject::invokeMethod(this, [this, bytes] { finish(bytes); }, Qt::QueuedConnection);
            return;
        }
    }
    if (!url_.isValid() || !http::isWebURL(url_)) {
        consoleLine(QStringLiteral("Refused to download a URL that is not http or https"));
        QMetaObject::invokeMethod(this, [this] { finish(std::nullopt); }, Qt::QueuedConnection);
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
                const QString why =
                    reply.transportFailed() ? reply.errorString : QStringLiteral("status %1").arg(reply.status);
                consoleLine(QStringLiteral("Download failed: ") + why);
                self->finish(std::nullopt);
                return;
            }
            QFile stored(self->completedURL_);
            if (!stored.open(QIODevice::ReadOnly)) {
                consoleLine(QStringLiteral("Could not read the download: ") + stored.errorString());
                self->finish(std::nullopt);
                return;
            }
            self->finish(stored.readAll());
        });
}

void Downloader::finish(std::optional<QByteArray> bytes)
{
    if (bytes)
        setDownloadProgress(1.0);
    if (completion_)
        completion_(std::move(bytes));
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
