/*
 * Turns a list of wanted tiles into decoded images. request() rebuilds the queue from tiles that
 * neither memory nor disk can supply, pump() moves them into free slots and fetch() sends them. A
 * completed transfer goes through finish(), which stores the tile or holds it back until the
 * shared retry timer fires, and then pump() fills the freed slot.
 */
#include "platform/map/TileLoader.h"

#include <QStandardPaths>

#include <algorithm>

namespace geo {

TileLoader::TileLoader(MapSettings settings, imaging::ImageCache diskCache, Scheduler &scheduler, QObject *parent)
    : QObject(parent), settings_(std::move(settings)), diskCache_(std::move(diskCache)), scheduler_(scheduler)
{
}

TileLoader::~TileLoader()
{
    for (http::Transfer &transfer : inFlight_)
        transfer.cancel();
}

QString TileLoader::defaultCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/map-tiles");
}

void TileLoader::request(const std::vector<TileKey> &wanted)
{
    queue_.clear();
    QSet<TileKey> queued;
    for (const TileKey &key : wanted) {
        if (memory_.contains(key) || inFlight_.contains(key) || queued.contains(key) || held_.contains(key))
            continue;
        if (loadFromDisk(key))
            continue;
        queue_.push_back(key);
        queued.insert(key);
    }
    pump();
}

bool TileLoader::loadFromDisk(const TileKey &key)
{
    const QUrl url = settings_.tileURL(key);
    if (url.isEmpty())
        return false;
    const auto data = diskCache_.read(url);
    // Disk data that does not decode counts as a miss, so the tile is queued for HTTP instead.
    return data && store(key, *data);
}

bool TileLoader::store(const TileKey &key, const QByteArray &data)
{
    QImage image;
    if (!image.loadFromData(data))
        return false;
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // The cache owns the image. Each one costs 1, so beyond 256 tiles the least recently used are
    // deleted.
    memory_.insert(key, new QImage(image.convertToFormat(format)));
    failed_.remove(key);
    retryDelay_ = firstRetryDelay;
    return true;
}

void TileLoader::pump()
{
    while (inFlight_.size() < maxInFlight && !queue_.empty()) {
        const TileKey key = queue_.front();
        queue_.pop_front();
        fetch(key);
    }
}

void TileLoader::fetch(const TileKey &key)
{
    const QUrl url = settings_.tileURL(key);
    if (url.isEmpty()) {
        // Without a URL the tile fails at once and takes up no slot.
        finish(key, url, false, {});
        return;
    }
    // Entered before sending, so that a completion running inside send() has an entry to remove;
    // the lookup after it then finds none and does not put the key back.
    inFlight_.insert(key, {});
    http::Request request;
    request.request.setUrl(url);
    request.request.setHeader(QNetworkRequest::UserAgentHeader, settings_.userAgent);
    http::Transfer transfer = http::Transport::send(std::move(request), [this, key, url](const http::Reply &reply) {
        inFlight_.remove(key);
        finish(key, url, reply.isSuccess(), reply.body);
        pump();
    });
    // Kept while the exchange runs, so that the loader's end aborts it and its completion never runs.
    if (const auto running = inFlight_.find(key); running != inFlight_.end())
        *running = transfer;
}

void TileLoader::finish(const TileKey &key, const QUrl &url, bool ok, const QByteArray &data)
{
    if (ok && store(key, data)) {
        diskCache_.store(url, data);
        Q_EMIT tileLoaded(key);
        return;
    }
    // Read before the insert, which would make a first failure look like a repeated one.
    const bool failedBefore = failed_.contains(key);
    failed_.insert(key);
    held_.insert(key);
    if (!retryScheduled_) {
        retryScheduled_ = true;
        scheduler_.after(retryDelay_, this, [this] {
            retryScheduled_ = false;
            // Released before the signal, so that a slot calling request() straight away does not
            // have these tiles skipped.
            held_.clear();
            Q_EMIT retryDue();
        });
        // Successive waits are 10, 20, 40, 80 and 160 seconds, then 300 instead of 320. Failures
        // while a round is pending join it and do not lengthen the delay.
        retryDelay_ = std::min(retryDelay_ * 2, maxRetryDelay);
    }
    if (!failedBefore)
        Q_EMIT tileFailed(key);
}

} // namespace geo

#include "moc_TileLoader.cpp"
