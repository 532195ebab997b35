#pragma once

#include "platform/image/ImageCache.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace imaging {

// Fetches image files for remote-image views: from the disk cache when present, else with one GET per
// URL however many views ask at once. Only http and https URLs are fetched; only 2xx replies that are
// images are stored. Main thread only; results arrive on the main thread, never inside load().
class RemoteImageLoader : public QObject {
    Q_OBJECT

public:
    // The bytes, or nothing when the URL was refused or did not load.
    using Completion = std::function<void(std::optional<QByteArray>)>;

    explicit RemoteImageLoader(ImageCache cache, QObject *parent = nullptr);

    static RemoteImageLoader &shared();
    static bool isFetchable(const QUrl &url);

    const ImageCache &cache() const { return cache_; }

    // Serves every picture from pictures alone and never asks the network: a URL it does not hold
    // does not load.
    void serveOnlyFrom(ImageCache pictures);
    bool isOffline() const { return offline_; }

    // Calls done once, unless context is destroyed first. While side work is held, the request is only
    // taken in: nothing is read or fetched until it is released.
    void load(const QUrl &url, QObject *context, Completion done);

private:
    struct Waiter {
        QPointer<QObject> context;
        Completion done;
    };

    void start(const QUrl &url);
    void deliver(const QUrl &url, const std::optional<QByteArray> &bytes);

    ImageCache cache_;
    bool offline_ = false;
    QHash<QUrl, std::vector<Waiter>> pending_;
};

} // namespace imaging
