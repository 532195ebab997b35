#pragma once

#include "platform/http/HttpMessage.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class QTemporaryFile;

namespace http {

// One request with its redirects, timeouts and body sink, from the first hop to its single completion. Lives on
// the manager's thread and deletes itself once it ended.
class Exchange : public QObject {
public:
    struct Callbacks {
        Completion done;
        Progress uploadProgress;
        Progress downloadProgress;
    };

    // An empty targetPath keeps the body in memory (send()); otherwise it is streamed to that file (download()).
    Exchange(Request request, QString targetPath, Callbacks callbacks, QObject *parent);
    ~Exchange() override;

    void start();
    void cancel();

    // Whether a running reply was aborted within the last \a period: Qt's network thread may still hold its half.
    static bool abortedWithin(std::chrono::milliseconds period);

private:
    bool streamsToFile() const { return !targetPath_.isEmpty(); }
    void startHop();
    void headersArrived();
    void readBody();
    void hopFinished();
    void followRedirect(int status, const QUrl &location);
    void fail(QNetworkReply::NetworkError error, const QString &text);
    // The body file could not be written.
    QString writeFailure() const;
    void failWriting();
    void complete(Reply reply);
    void bytesMoved();
    void releaseReply();
    // Moves the whole body to targetPath_; the failure's description, empty on success.
    QString commitFile();
    void discardFile();
    bool isRedirect() const;
    int hopStatus() const;

    Request request_;
    QString targetPath_;
    Callbacks callbacks_;
    QUrl firstURL_;
    int redirects_ = 0;
    QPointer<QNetworkReply> reply_; // the manager deletes its replies before its other children
    bool ended_ = false;

    QTimer deadline_;
    QTimer stall_;
    qint64 movedOnEarlierHops_ = 0;
    qint64 hopSent_ = 0;
    qint64 hopReceived_ = 0;
    qint64 movedAtWindowStart_ = 0;

    qint64 bodyBytes_ = 0; // of the current hop, as read
    QByteArray body_;
    std::unique_ptr<QTemporaryFile> file_; // the body on its way to targetPath_
    QByteArray chunk_;                     // download(): what moves from the reply into the file
};

} // namespace http
