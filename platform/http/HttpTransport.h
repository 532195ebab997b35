#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace http {

// Everything one finished HTTP exchange produced.
struct Reply {
    int status = 0;                     // 0 when no HTTP response arrived
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;                // failure text; empty on success
    QByteArray body;                    // send(): the body; download(): empty
    QList<QPair<QByteArray, QByteArray>> headers;

    // True when the exchange failed below HTTP: no connection, timed out, dropped or cut short, cancelled,
    // a refused redirect, a reply beyond the size cap, a file that could not be written.
    bool transportFailed() const;
    bool isSuccess() const { return !transportFailed() && status >= 200 && status < 300; }
};

struct Request {
    QNetworkRequest request;
    QByteArray method = "GET";
    std::optional<QByteArray> body;
    // In place of `body`: a body read from this device while it is sent, never held whole. The device is open for
    // reading, not sequential, and used on the manager's thread; every hop reads it from its start, its size is
    // the Content-Length. A read that fails (-1) ends the exchange as a transport failure.
    std::shared_ptr<QIODevice> bodyDevice;
    // send() only: the whole exchange, redirects included, fails with a timeout after this. Zero: no deadline
    // (long uploads). download() never has one.
    std::chrono::milliseconds deadline = std::chrono::seconds(60);
    // The exchange fails with a timeout when fewer than Transport::minimumProgress bytes moved (either way)
    // within this window, waiting for the reply included. Zero: never.
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
};

using Progress = std::function<void(qint64 done, qint64 total)>;
using Completion = std::function<void(Reply)>;

// A running exchange. Copies refer to the same transfer; dropping the handle does not stop it.
class Transfer {
public:
    Transfer() = default;

    // Stops the transfer and removes what it wrote; its completion never runs. Harmless once it ended.
    void cancel();

private:
    friend class Transport;
    explicit Transfer(QObject *exchange) : exchange_(exchange) {}
    explicit Transfer(quint64 download) : download_(download) {}

    QPointer<QObject> exchange_;   // send(): the exchange on the manager's thread
    quint64 download_ = 0;         // download(): its id on the download thread
};

// The one place that sends HTTP requests. Requests with their replies in memory run on a QNetworkAccessManager that
// lives on the application's main thread and goes with the application, which first cancels every exchange still
// running; those whose body is read from a device (uploads) go out beside it over an HTTP/1.1 connection of their
// own, in large writes. Downloads into files run on a thread of their own with a manager of its own, so that they
// keep pace with the network however busy the main thread is. Each exchange ends in exactly one completion, on the main thread
// (except after Transfer::cancel() and at the application's end).
//
// Redirects (301, 302, 303, 307, 308) are followed here, hop by hop, at most maximumRedirects: 303, and 301/302
// after POST, continue as GET without a body. A hop that leaves the first request's origin (scheme, host or
// port) drops the "Authorization" header for the rest of the chain, and fails when it would carry a body there
// (307 and 308 keep it); a hop to another scheme than http or https, or from https to http, fails. A reply whose body ends before its Content-Length fails as cut short.
class Transport {
public:
    static constexpr qint64 maximumReplySize = 64 * 1024 * 1024;   // send() fails a longer reply
    static constexpr qint64 minimumProgress = 1024;                // bytes per stall window
    static constexpr int maximumRedirects = 10;

    static QNetworkAccessManager &manager();

    // Keeps the reply body in memory (at most maximumReplySize). May be called from any thread; called on the
    // manager's thread it returns the exchange, which cancel() aborts (elsewhere the handle cancels nothing).
    static Transfer send(Request request, Completion done, Progress uploadProgress = {}, Progress downloadProgress = {});

    // Streams the body of a 2xx reply into a temporary file beside targetPath on the download thread, reading
    // through a bounded buffer, and renames it to targetPath (replacing a file there) only once the whole body
    // arrived. Any failure, a non-2xx status or cancel() leaves no file and nothing of the old one changed (a
    // download that ended just before cancel() keeps its whole file). Only the stall rule applies, no deadline.
    // progress reports the final reply's body (total -1 while unknown) on the main thread. Main thread only.
    static Transfer download(Request request, const QString &targetPath, Progress progress, Completion done);
};

} // namespace http
