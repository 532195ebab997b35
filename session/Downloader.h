#pragma once

#include "platform/http/HttpTransport.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Downloads one file into the application's download cache (the folder "downloads" of its data folder) and hands
// the stored file's path to a completion on the main thread; the file is never read here. The cache file is named
// by the hex SHA-256 of the whole URL plus the URL's extension, so that two URLs never share a file and nothing from
// a URL reaches a path. The body streams to disk as it arrives; only a whole 2xx body is stored, atomically; a file
// already in the cache is served without a request. In preview mode it asks no server: a file of the sample records comes from the generated
// samples, any other fails. Destroying the job stops its transfer. Lives on the main thread.
class Downloader : public QObject {
    Q_OBJECT
public:
    explicit Downloader(QUrl url, QObject *parent = nullptr);
    ~Downloader() override;

    const QUrl &url() const { return url_; }
    // Where the finished file is stored.
    const QString &completedURL() const { return completedURL_; }
    // The fraction received in [0, 1]; none while the size is not known.
    std::optional<double> downloadProgress() const { return downloadProgress_; }

    // Receives the stored file's path, or nothing when the download failed. Set it before start().
    using FileCompletion = std::function<void(std::optional<QString> path)>;
    void setFileCompletion(FileCompletion completion) { fileCompletion_ = std::move(completion); }
    // Serves the cached file when there is one; otherwise downloads it (http and https only) into the cache.
    // The completion runs once per call, on a later turn of the main thread.
    void start();

    static QString downloadsFolder();
    static QString cacheFileName(const QUrl &url);
    // The stored file of url when the cache has a readable one.
    static std::optional<QString> cachedFile(const QUrl &url);

Q_SIGNALS:
    void downloadProgressChanged();

private:
    // Where the cache stores the file of url.
    static QString cachePath(const QUrl &url);
    // The file is stored (or not); hands it to the completion.
    void finish(bool stored);
    void setDownloadProgress(std::optional<double> progress);

    std::optional<double> downloadProgress_ = 0.0;
    QUrl url_;
    FileCompletion fileCompletion_;
    QString completedURL_;
    http::Transfer transfer_;
};
