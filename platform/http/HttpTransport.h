#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace http {

// Everything one finished HTTP exchange produced.
struct Reply {
    int status = 0;                     // 0 when no HTTP response arrived
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;                // transport error text; empty on success
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    // True when the exchange failed below HTTP (no connection, timeout, dropped, cancelled).
    bool transportFailed() const;
    bool isSuccess() const { return !transportFailed() && status >= 200 && status < 300; }
};

struct Request {
    QNetworkRequest request;
    QByteArray method = "GET";
    std::optional<QByteArray> body;
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

using Progress = std::function<void(qint64 done, qint64 total)>;

// The one place that sends HTTP requests. All traffic runs on a single QNetworkAccessManager that
// lives on the application's main thread; send() may be called from any thread. The callback is
// invoked exactly once, on the main thread.
class Transport {
public:
    static QNetworkAccessManager &manager();

    static void send(Request request, std::function<void(Reply)> done,
                     Progress uploadProgress = {}, Progress downloadProgress = {});
};

} // namespace http
