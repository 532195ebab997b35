#pragma once

#include "scene/Spatial.h"
#include "scene/SpatialEngine.h"
#include "scene/SpatialNetwork.h"

#include "tests/service/TestCore.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// The application's REST client as the scene modules reach it: records the loading flag it is
// given and serves downloads through `download` (none by default).
class HubNetwork : public QObject, public TestCore, public SpatialNetwork {
public:
    HubNetwork() : TestCore(QStringLiteral("http://127.0.0.1:1")) {}

    OrvCore &requestRoutine() override { return *this; }
    std::optional<QString> bearerToken() override { return std::nullopt; }
    void setLoading(bool on) override
    {
        std::lock_guard lock(mutex);
        loading.push_back(on);
    }
    void downloadToCache(const QUrl &url, CachedFile completion) override
    {
        ++downloads;
        if (download)
            download(url, std::move(completion));
        else
            completion(std::nullopt);
    }

    std::optional<QString> cachedFile(const QUrl &url) override { return cache ? cache(url) : std::nullopt; }

    std::vector<bool> loadingCalls() const
    {
        std::lock_guard lock(mutex);
        return loading;
    }

    std::function<void(const QUrl &, CachedFile)> download;
    // The download cache's file of a URL, found at once; none by default.
    std::function<std::optional<QString>(const QUrl &)> cache;
    std::atomic<int> downloads = 0;

private:
    mutable std::mutex mutex;
    std::vector<bool> loading;
};

// The application's engine: records the notifications it is asked to show.
class HubEngine : public QObject, public SpatialEngine {
public:
    SpatialNetwork *spatialNetwork() const override { return network; }
    void notify(NotificationItem item) override
    {
        std::lock_guard lock(mutex);
        notifications.push_back(std::move(item));
    }
    std::vector<NotificationItem> shown() const
    {
        std::lock_guard lock(mutex);
        return notifications;
    }

    SpatialNetwork *network = nullptr;

private:
    mutable std::mutex mutex;
    std::vector<NotificationItem> notifications;
};

// Links spatial to the doubles as the application links it to its network and engine.
inline void linkHub(Spatial &spatial, HubNetwork &network, HubEngine &engine)
{
    engine.network = &network;
    spatial.setEngine(&engine);
    spatial.setNetwork(&network);
}
