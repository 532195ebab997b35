#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class OrvCore;

// The application's REST client as the scene reaches it (the scene library cannot name Network:
// the application library links this one).
class SpatialNetwork {
public:
    virtual ~SpatialNetwork() = default;

    // The service configuration and request routine the client supplies.
    virtual OrvCore &requestRoutine() = 0;
    // The signed-in user's bearer token; none when it cannot be read.
    virtual std::optional<QString> bearerToken() = 0;
    // Sets the client's loading flag on the main thread; callable from any thread.
    virtual void setLoading(bool on) = 0;

    // The cached file of a download: its path, or none when the download failed.
    using CachedFile = std::function<void(std::optional<QString> file)>;
    // Serves url from the download cache, else downloads it there (http and https only, whole 2xx
    // bodies only), then calls completion on the main thread. Call on the main thread.
    virtual void downloadToCache(const QUrl &url, CachedFile completion) = 0;
    // The file of url already in the download cache, found at once; none when it is not there yet.
    virtual std::optional<QString> cachedFile(const QUrl &url) = 0;
};
