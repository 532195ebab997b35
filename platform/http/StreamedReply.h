#pragma once

#include <QByteArray>
#include <QNetworkReply>

class QTcpSocket;

namespace http {

// One HTTP/1.1 request whose body streams from a device, sent over a connection of its own in large writes and
// read back as a QNetworkReply: Qt's own HTTP/1 hands a request body to its socket 16 KiB at a time through its
// network thread, a fraction of what a connection carries. http and https only (TLS verified against the request's
// configuration); no redirects, no compression. Reply bodies framed by length, chunks or the connection's close.
// Failures carry the errors Qt's replies give, HTTP error statuses included. Lives on, and reads the device on,
// the thread it is made on; the device is open, holds at least its size() from its current position and outlives
// the reply.
class StreamedReply : public QNetworkReply {
public:
    StreamedReply(const QNetworkRequest &request, const QByteArray &method, QIODevice *body, QObject *parent);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class Stage { connecting, awaitingHead, body, done };
    enum class Framing { none, length, chunked, close };

    void connectToServer();
    void sendHead();
    void sendBody();
    void bytesWritten(qint64 written);
    void readResponse();
    // Takes the response head once it is whole; true when a body follows.
    bool parseHead();
    void parseBody();
    // Moves the chunks' data out of incoming_; false when the reply failed.
    bool parseChunks(bool &complete);
    void disconnected();
    void socketFailed();
    void fail(NetworkError error, const QString &text);
    void finish();
    // Whether the reply ended, possibly from a slot connected to a signal it just emitted.
    bool ended() const { return stage_ == Stage::done; }

    QByteArray method_;
    QIODevice *body_;
    const qint64 bodySize_;
    QTcpSocket *socket_ = nullptr;
    Stage stage_ = Stage::connecting;

    qint64 headSize_ = 0; // of the request, ahead of the body on the wire
    qint64 written_ = 0;  // request bytes the socket wrote
    qint64 queued_ = 0;   // body bytes handed to the socket

    QByteArray incoming_; // response bytes not parsed yet
    QByteArray readable_; // response body bytes not read yet
    Framing framing_ = Framing::none;
    qint64 bodyLength_ = -1;     // announced; -1 when not
    qint64 bodyLeft_ = 0;        // of the announced body or of the current chunk
    qint64 received_ = 0;        // response body bytes parsed
    bool inChunk_ = false;       // bodyLeft_ bytes of a chunk's data, then its line end, come next
    bool lastChunkSeen_ = false; // only trailer fields and the empty line come next
};

} // namespace http
