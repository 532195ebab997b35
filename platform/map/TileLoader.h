#pragma once

#include "platform/http/HttpTransport.h"
#include "platform/image/ImageCache.h"
#include "platform/map/MapSettings.h"
#include "platform/map/TileKey.h"
#include "platform/runtime/Scheduler.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <deque>
#include <vector>

namespace geo {

// Supplies tile images: from memory, else from the disk cache, else over HTTP with a bounded number
// of requests in flight. Requests still queued when their tile leaves the screen are dropped; those
// already sent finish and fill the caches, unless the loader goes away first: it aborts them. A failed tile
// is not asked for again until the next retry round, when retryDue() invites the view to ask again. Rounds
// come firstRetryDelay apart, twice as far apart after each round in which no tile arrived (so that a map
// left open offline costs next to nothing), up to maxRetryDelay; a tile that arrives brings them back.
class TileLoader : public QObject {
    Q_OBJECT

public:
    static constexpr int maxInFlight = 4;
    static constexpr int memoryCapacity = 256; // tiles
    static constexpr Scheduler::Duration firstRetryDelay = std::chrono::seconds(10);
    static constexpr Scheduler::Duration maxRetryDelay = std::chrono::minutes(5);

    TileLoader(MapSettings settings, imaging::ImageCache diskCache, Scheduler &scheduler = Scheduler::main(),
               QObject *parent = nullptr);
    ~TileLoader() override;

    // "map-tiles" in the application's cache folder.
    static QString defaultCacheFolder();

    const MapSettings &settings() const { return settings_; }

    // The tile when it is in memory.
    const QImage *image(const TileKey &key) const { return memory_.object(key); }
    bool hasFailed(const TileKey &key) const { return failed_.contains(key); }
    int inFlightCount() const { return int(inFlight_.size()); }

    // The tiles on screen, most wanted first; replaces every earlier wish not yet sent.
    void request(const std::vector<TileKey> &wanted);

Q_SIGNALS:
    void tileLoaded(const geo::TileKey &key);
    // A tile failed that had not failed before; failing again on a retry changes nothing.
    void tileFailed(const geo::TileKey &key);
    void retryDue();

private:
    bool loadFromDisk(const TileKey &key);
    void pump();
    void fetch(const TileKey &key);
    void finish(const TileKey &key, const QUrl &url, bool ok, const QByteArray &data);
    bool store(const TileKey &key, const QByteArray &data);

    MapSettings settings_;
    imaging::ImageCache diskCache_;
    Scheduler &scheduler_;
    QCache<TileKey, QImage> memory_{memoryCapacity};
    std::deque<TileKey> queue_;
    QHash<TileKey, http::Transfer> inFlight_;
    QSet<TileKey> failed_; // failed, and not loaded since
    QSet<TileKey> held_;   // failed since the last retry round: not asked for before the next
    Scheduler::Duration retryDelay_ = firstRetryDelay;
    bool retryScheduled_ = false;
};

} // namespace geo
