#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace http {

// The limits every exchange keeps.
constexpr qint64 maximumReplySize = 64 * 1024 * 1024; // send() fails a longer reply
constexpr qint64 minimumProgress = 1024;              // bytes per stall window
constexpr int maximumRedirects = 10;

// Everything one finished HTTP exchange produced.
struct Reply {
    int status = 0; // 0 when no HTTP response arrived
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString; // failure text; empty on success
    QByteArray body;     // send(): the body; download(): empty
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
    // The exchange fails with a timeout when fewer than minimumProgress bytes moved (either way)
    // within this window, waiting for the reply included. Zero: never.
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
};

using Progress = std::function<void(qint64 done, qint64 total)>;
using Completion = std::function<void(Reply)>;

} // namespace http
