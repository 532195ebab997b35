#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class Downloader;

// The application's downloads into its download cache, one transfer per address, shared by every
// view that shows the address: a fetch while a transfer of that address runs joins it, and each
// fetch's callback runs once it ends, whether or not the view that asked is still there (a context
// object bounds a callback that must not outlive its view). Lives on the main thread.
class DownloadRegistry : public QObject {
    Q_OBJECT
public:
    // The stored file's path, or nothing when the address could not be fetched.
    using Done = std::function<void(std::optional<QString> path)>;

    explicit DownloadRegistry(QObject *parent = nullptr);
    ~DownloadRegistry() override;

    // The application's registry.
    static DownloadRegistry &shared();

    // Where the address's file is cached.
    static QString cachedPath(const QUrl &url);
    // Whether the address's file is in the cache: an existence check, nothing is read.
    static bool isCached(const QUrl &url);
    // Removes the address's cached file (one that turned out unusable), unless a transfer runs.
    void discard(const QUrl &url);

    // Serves the cached file, or starts (or joins) the address's transfer; done runs on a later
    // turn of the main thread. With a context, done is dropped once the context is destroyed.
    void fetch(const QUrl &url, Done done, const QObject *context = nullptr);
    bool isFetching(const QUrl &url) const { return running_.contains(url); }
    // The running transfer's fraction in [0, 1]; none when none runs or its size is unknown.
    std::optional<double> progress(const QUrl &url) const;

Q_SIGNALS:
    void progressChanged(const QUrl &url);
    // A fetch of the address ended; path is empty when it failed.
    void finished(const QUrl &url, const QString &path);
    // The address's cached file was removed.
    void discarded(const QUrl &url);

private:
    struct Waiter {
        Done done;
        QPointer<const QObject> context;
        bool bounded = false; // dropped once its context is gone
    };
    struct Running {
        Downloader *downloader = nullptr;
        std::vector<Waiter> waiters;
    };
    void ended(const QUrl &url, const std::optional<QString> &path);

    QHash<QUrl, Running> running_;
};
