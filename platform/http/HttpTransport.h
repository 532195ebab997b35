#pragma once

#include "platform/http/HttpMessage.h"

#include <QPointer>
#include <QString>

namespace http {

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

    QPointer<QObject> exchange_; // send(): the exchange on the manager's thread
    quint64 download_ = 0;       // download(): its id on the download thread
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
    static QNetworkAccessManager &manager();

    // Keeps the reply body in memory (at most maximumReplySize). May be called from any thread; called on the
    // manager's thread it returns the exchange, which cancel() aborts (elsewhere the handle cancels nothing).
    static Transfer send(Request request, Completion done, Progress uploadProgress = {},
                         Progress downloadProgress = {});

    // Streams the body of a 2xx reply into a temporary file beside targetPath on the download thread, reading
    // through a bounded buffer, and renames it to targetPath (replacing a file there) only once the whole body
    // arrived. Any failure, a non-2xx status or cancel() leaves no file and nothing of the old one changed (a
    // download that ended just before cancel() keeps its whole file). Only the stall rule applies, no deadline.
    // progress reports the final reply's body (total -1 while unknown) on the main thread. Main thread only.
    static Transfer download(Request request, const QString &targetPath, Progress progress, Completion done);
};

} // namespace http
