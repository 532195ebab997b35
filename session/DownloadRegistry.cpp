#include "session/DownloadRegistry.h"

#include "session/Downloader.h"

#include <QFile>
#include <QFileInfo>

DownloadRegistry::DownloadRegistry(QObject *parent) : QObject(parent) {}

DownloadRegistry::~DownloadRegistry() = default;

DownloadRegistry &DownloadRegistry::shared()
{
    static DownloadRegistry registry;
    return registry;
}

QString DownloadRegistry::cachedPath(const QUrl &url)
{
    return Downloader::downloadsFolder() + u'/' + Downloader::cacheFileName(url);
}

bool DownloadRegistry::isCached(const QUrl &url)
{
    return QFileInfo(cachedPath(url)).isFile();
}

void DownloadRegistry::discard(const QUrl &url)
{
    if (!running_.contains(url) && QFile::remove(cachedPath(url)))
        Q_EMIT discarded(url);
}

std::optional<double> DownloadRegistry::progress(const QUrl &url) const
{
    const auto found = running_.constFind(url);
    return found == running_.constEnd() ? std::nullopt : found->downloader->downloadProgress();
}

void DownloadRegistry::fetch(const QUrl &url, Done done, const QObject *context)
{
    Running &entry = running_[url];
    entry.waiters.push_back({std::move(done), context, context != nullptr});
    if (entry.downloader)
        return;
    entry.downloader = new Downloader(url, this);
    connect(entry.downloader, &Downloader::downloadProgressChanged, this, [this, url] { Q_EMIT progressChanged(url); });
    entry.downloader->setFileCompletion([this, url](std::optional<QString> path) { ended(url, path); });
    entry.downloader->start();
    Q_EMIT progressChanged(url);
}

void DownloadRegistry::ended(const QUrl &url, const std::optional<QString> &path)
{
    Running entry = running_.take(url);
    entry.downloader->deleteLater();
    Q_EMIT finished(url, path.value_or(QString()));
    for (const Waiter &waiter : entry.waiters)
        if (!waiter.bounded || waiter.context)
            waiter.done(path);
}

#include "moc_DownloadRegistry.cpp"
