#pragma once

#include "platform/http/HttpTransport.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <stop_token>

// The model packages on this machine. A package URL names two items in the application's cache folder, by
// the hex SHA-256 of the whole URL (the key): the downloaded archive "<key>.pelmoxmodel" and the folder
// "mount_<key>" it unpacks into. The folder's existence is the cache hit. A package is downloaded to disk as
// it arrives, kept only after a 2xx reply with the whole body, and unpacked on the pool through the safe
// extractor, so the folder appears complete or not at all; the archive is removed once unpacked, so a package
// costs its unpacked size. After any failure nothing of the key remains and the next load downloads again. What
// an unpack cut short by the end of the process left behind (its hidden ".mount_<key>.*" folder, an archive
// without its folder) is removed when the next cache opens the folder.
// Lives on the main thread.
class ModelCache : public QObject {
    Q_OBJECT
public:
    struct Result {
        QString folder;           // the unpacked package; empty on failure
        bool unpackedNow = false; // made by this load rather than found
        QString failure;          // what went wrong; empty on success
    };
    using Done = std::function<void(const Result &)>;

    // In folder; the application's cache folder when empty. Removes, on the pool, what earlier unpacks left.
    explicit ModelCache(QString folder = {}, QObject *parent = nullptr);
    // Stops every running download and unpack; their completions never run.
    ~ModelCache() override;

    static QString key(const QUrl &url);
    QString archivePath(const QString &key) const;
    QString mountPath(const QString &key) const;

    // A package already unpacked is handed to done at once. Otherwise it is downloaded (progress reports the
    // body's bytes, total -1 while unknown) and unpacked, and done runs once on a later turn. Returns false,
    // calling nothing, while a load of the same URL is still running.
    bool load(const QUrl &url, http::Progress progress, Done done);

private:
    void removeLeftovers();
    void unpack(const QString &key, Done done);
    void fail(const QString &key, const QString &failure, const Done &done);

    QString folder_;
    std::map<QString, http::Transfer> running_; // by key, until unpacked or failed
    std::stop_source stopUnpacks_;
};
