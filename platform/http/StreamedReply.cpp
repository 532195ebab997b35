/*
 * Sends one request over its own socket and turns the bytes that come back into a QNetworkReply.
 * Control moves by signals: the queued connectToServer() leads to sendHead() once the connection
 * is usable, and sendBody() then refills the socket whenever bytesWritten() reports progress.
 * Meanwhile readResponse() collects input in incoming_, parseHead() picks the framing, and
 * parseBody() moves the payload to readable_, from which readData() serves the caller. stage_ ties
 * the two directions together. Each ending passes through finish(), and since a slot may abort the
 * reply during a signal, the code checks ended() again before it goes on after one.
 */
#include "platform/http/StreamedReply.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

namespace http {

namespace {

// What the body hands the socket at a time, and the most it lets wait in the socket's buffers (plain and
// encrypted): large enough that the kernel never runs dry between two turns of the event loop.
constexpr qint64 bodyChunkSize = 1024 * 1024;
constexpr qint64 writeAhead = 4 * 1024 * 1024;
// The longest response head, or chunk-size line, taken.
constexpr qsizetype maximumHeadSize = 64 * 1024;

// Headers this reply writes itself, whatever the request holds.
bool isFramingHeader(const QByteArray &name)
{
    // sendHead() writes Host, Content-Length and Connection itself, so a copy from the request
    // could contradict them. Transfer-Encoding and Expect are dropped because the body goes out
    // unchunked, right behind the head, without waiting for a 100 reply.
    for (const char *own : {"host", "content-length", "transfer-encoding", "connection", "expect"})
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The error Qt's HTTP replies give an error status.
QNetworkReply::NetworkError statusError(int status)
{
    // Each value returned here is one that describesStatus() in HttpMessage.cpp accepts, so
    // together with a status of 400 or more it does not count as a transport failure. A new case
    // must keep to that set.
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        // For example, 502 and 504 become UnknownServerError, while 402 and 422 become
        // UnknownContentError.
        return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

// The error Qt's HTTP replies give a failed connection.
QNetworkReply::NetworkError socketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    default:
        // The kind of an unlisted error is lost here, but socketFailed() still passes on the
        // socket's own text.
        return QNetworkReply::UnknownNetworkError;
    }
}

// The request line's target: path and query as given, never the fragment or the user.
QByteArray requestTarget(const QUrl &url)
{
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    // The target must start with a slash even when the URL has no path: an empty one becomes "/",
    // and a bare query "?b=1" becomes "/?b=1".
    if (target.isEmpty() || target.startsWith('?'))
        target.prepend('/');
    return target;
}

// Builds the Host value. An IPv6 literal gets brackets so that its colons cannot be taken for the
// port separator. The port is added only when it differs from the scheme's default: with https,
// 8443 is written and an explicit 443 is not.
QByteArray hostHeader(const QUrl &url, int defaultPort)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

} // namespace

// The body must not be null and must already stand at its first byte to send: a device of 1000
// bytes at position 200 gives a bodySize_ of 800. That size is fixed here and later announced as
// the Content-Length.
StreamedReply::StreamedReply(const QNetworkRequest &request, const QByteArray &method, QIODevice *body, QObject *parent)
    : QNetworkReply(parent), method_(method), body_(body), bodySize_(body->size() - body->pos())
{
    setRequest(request);
    setUrl(request.url());
    // The method is always published as a custom verb, so operation() does not tell a POST from a
    // PUT; the attribute does.
    setOperation(QNetworkAccessManager::CustomOperation);
    setAttribute(QNetworkRequest::CustomVerbAttribute, method);
    // Unbuffered keeps QIODevice from holding a second copy; unread data stays in readable_.
    QIODevice::open(ReadOnly | Unbuffered);
    // Signals only once the caller connected to them.
    QMetaObject::invokeMethod(this, &StreamedReply::connectToServer, Qt::QueuedConnection);
}

void StreamedReply::connectToServer()
{
    // abort() may have ended the reply before this queued call ran.
    if (ended())
        return;
    const bool tls = url().scheme() == QLatin1String("https");
    if (!tls && url().scheme() != QLatin1String("http")) {
        fail(ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown").arg(url().scheme()));
        return;
    }
    const quint16 port = quint16(url().port(tls ? 443 : 80));
    if (tls) {
        auto *socket = new QSslSocket(this);
        QSslConfiguration configuration = request().sslConfiguration();
        // Only HTTP/1.1 is offered in the TLS handshake, whatever the request's configuration
        // lists, because a server that chose HTTP/2 could not be understood by this parser.
        configuration.setAllowedNextProtocols({QByteArray(QSslConfiguration::NextProtocolHttp1_1)});
        socket->setSslConfiguration(configuration);
        // With TLS the head waits for encrypted(), as connected() already fires before the
        // handshake.
        connect(socket, &QSslSocket::encrypted, this, &StreamedReply::sendHead);
        socket_ = socket;
    } else {
        socket_ = new QTcpSocket(this);
        connect(socket_, &QTcpSocket::connected, this, &StreamedReply::sendHead);
    }
    connect(socket_, &QTcpSocket::bytesWritten, this, &StreamedReply::bytesWritten);
    connect(socket_, &QTcpSocket::readyRead, this, &StreamedReply::readResponse);
    connect(socket_, &QTcpSocket::disconnected, this, &StreamedReply::disconnected);
    connect(socket_, &QTcpSocket::errorOccurred, this, &StreamedReply::socketFailed);
    // For a device that delivers its data late. Should this fire before the head is written,
    // sendBody() returns because stage_ is still connecting.
    connect(body_, &QIODevice::readyRead, this, &StreamedReply::sendBody);
    if (auto *socket = qobject_cast<QSslSocket *>(socket_))
        socket->connectToHostEncrypted(url().host(), port);
    else
        socket_->connectToHost(url().host(), port);
}

void StreamedReply::sendHead()
{
    if (ended())
        return;
    const QUrl address = url();
    QByteArray head = method_ + ' ' + requestTarget(address) + " HTTP/1.1\r\n";
    head += "Host: " + hostHeader(address, address.scheme() == QLatin1String("https") ? 443 : 80) + "\r\n";
    const QNetworkRequest sent = request();
    for (const QByteArray &name : sent.rawHeaderList())
        if (!isFramingHeader(name))
            head += name + ": " + sent.rawHeader(name) + "\r\n";
    head += "Content-Length: " + QByteArray::number(bodySize_) + "\r\nConnection: close\r\n\r\n";
    // bytesWritten() subtracts this to tell body bytes from head bytes.
    headSize_ = head.size();
    // Must precede the sendBody() call below, which does nothing while stage_ is connecting.
    stage_ = Stage::awaitingHead;
    // The head and a short body go out at once, without waiting for the server's acknowledgement of the head.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->write(head);
    sendBody();
}

// Tops up the socket until writeAhead bytes wait or the whole body is queued. It is safe to call
// at any time, since queued_ remembers how far the device was read. A body of 2.5 MiB goes out as
// blocks of 1, 1 and 0.5 MiB.
void StreamedReply::sendBody()
{
    if (stage_ == Stage::connecting || ended())
        return;
    auto *tls = qobject_cast<QSslSocket *>(socket_);
    auto waiting = [&] { return socket_->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0); };
    // The level is checked before a block is added, so the last block may carry it past writeAhead
    // by less than one bodyChunkSize.
    while (queued_ < bodySize_ && waiting() < writeAhead) {
        // A block of its own each time: the socket keeps it as its buffer, uncopied.
        QByteArray chunk(std::min(bodyChunkSize, bodySize_ - queued_), Qt::Uninitialized);
        const qint64 read = body_->read(chunk.data(), chunk.size());
        if (read < 0) {
            fail(UnknownNetworkError,
                 QStringLiteral("The request body could not be read: %1").arg(body_->errorString()));
            return;
        }
        if (read == 0) {
            // Fewer bytes than the announced Content-Length would leave the server waiting for the
            // rest, so an early end is a failure.
            if (body_->atEnd())
                fail(UnknownNetworkError, QStringLiteral("The request body ended before its %1 bytes.").arg(bodySize_));
            return; // more follows its readyRead
        }
        chunk.truncate(read);
        chunk.squeeze(); // a short read keeps no idle megabyte in the socket's buffer
        socket_->write(chunk);
        queued_ += read;
    }
}

void StreamedReply::bytesWritten(qint64 written)
{
    written_ += written;
    // The socket counts head and body together. With a head of 200 bytes and a body of 1000, 150
    // written bytes clamp to 0 and report nothing, while 700 report 500 of 1000.
    const qint64 sent = std::clamp(written_ - headSize_, qint64(0), bodySize_);
    if (sent > 0)
        Q_EMIT uploadProgress(sent, bodySize_);
    sendBody();
}

void StreamedReply::readResponse()
{
    if (ended())
        return;
    incoming_ += socket_->readAll();
    // Once the head is taken, input goes straight to parseBody(). Body bytes that arrived together
    // with the head are still in incoming_ and are parsed in the same call.
    if (stage_ != Stage::body && !parseHead())
        return;
    parseBody();
}

bool StreamedReply::parseHead()
{
    // Loops because an interim reply and the final head may arrive in one read: after a 1xx head
    // is removed, the next one may already be waiting.
    for (;;) {
        const qsizetype end = incoming_.indexOf("\r\n\r\n");
        if (end < 0) {
            if (incoming_.size() > maximumHeadSize)
                fail(ProtocolFailure,
                     QStringLiteral("The reply's header is longer than %1 KiB.").arg(maximumHeadSize / 1024));
            return false;
        }
        const QList<QByteArray> lines = incoming_.left(end).split('\n');
        incoming_.remove(0, end + 4);
        const QByteArray statusLine = lines.front().trimmed();
        bool valid = false;
        // In "HTTP/1.1 404 Not Found" the code is the three characters from index 9, and the
        // reason starts at index 13.
        const int status = statusLine.mid(9, 3).toInt(&valid);
        if (!statusLine.startsWith("HTTP/1.") || !valid) {
            fail(ProtocolFailure, QStringLiteral("The reply is not HTTP/1."));
            return false;
        }
        if (status < 200)
            continue; // an interim reply
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        const QByteArray reason = statusLine.mid(13);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(reason));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            // Repeated fields are joined with a comma. Two Content-Length fields therefore become
            // text such as "5, 5", which fails the number check below.
            setRawHeader(name, hasRawHeader(name) ? rawHeader(name) + ", " + value : value);
        }
        bool lengthValid = true;
        const qint64 length = hasRawHeader("Content-Length") ? rawHeader("Content-Length").toLongLong(&lengthValid)
                                                             : -1;
        if (!lengthValid || length < -1) {
            fail(ProtocolFailure, QStringLiteral("The reply announced an invalid Content-Length."));
            return false;
        }
        // The order matters. A HEAD, 204 or 304 reply has no body even if it announces a length,
        // so waiting for one would be wrong. Chunked framing wins over a positive length, and with
        // neither only the connection's close marks the end.
        if (method_ == "HEAD" || status == 204 || status == 304 || length == 0)
            framing_ = Framing::none;
        else if (rawHeader("Transfer-Encoding").toLower().contains("chunked"))
            framing_ = Framing::chunked;
        else if (length > 0)
            framing_ = Framing::length;
        else
            framing_ = Framing::close;
        bodyLength_ = framing_ == Framing::length ? length : -1;
        bodyLeft_ = framing_ == Framing::length ? length : 0;
        // Records the error without ending the reply, so the error page's body is still delivered;
        // finish() emits errorOccurred() later. A failure while reading that body replaces this
        // error.
        if (status >= 400)
            setError(statusError(status),
                     QStringLiteral("Error transferring %1 - server replied: %2")
                         .arg(url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo), QString::fromLatin1(reason)));
        // Set before the signal: a slot may call abort(), and its Stage::done must not be
        // overwritten afterwards.
        stage_ = Stage::body;
        Q_EMIT metaDataChanged();
        if (ended())
            return false;
        if (framing_ == Framing::none) {
            finish();
            return false;
        }
        return true;
    }
}

void StreamedReply::parseBody()
{
    const qint64 before = received_;
    bool complete = false;
    if (framing_ == Framing::chunked) {
        if (!parseChunks(complete))
            return;
    } else {
        // Takes no more than the announced length: with 100 bytes left and 130 received, 100 are
        // delivered and the other 30 never reach the caller.
        const qint64 take = framing_ == Framing::length ? std::min<qint64>(bodyLeft_, incoming_.size())
                                                        : incoming_.size();
        readable_ += incoming_.left(take);
        incoming_.remove(0, take);
        received_ += take;
        bodyLeft_ -= framing_ == Framing::length ? take : 0;
        complete = framing_ == Framing::length && bodyLeft_ == 0;
    }
    // Signals once per call, however many chunks were parsed, and not at all when only framing
    // bytes arrived.
    if (received_ > before) {
        Q_EMIT downloadProgress(received_, bodyLength_);
        if (ended())
            return;
        Q_EMIT readyRead();
        if (ended())
            return;
    }
    if (complete)
        finish();
}

// Works as a state machine whose position lives in inChunk_, bodyLeft_ and lastChunkSeen_, so
// input may be split anywhere. For "5\r\nhello\r\n0\r\n\r\n" it reads size 5, moves "hello", drops
// the line end, sees size 0 and sets complete at the empty line. Returning true with complete
// unset means that more input is needed.
bool StreamedReply::parseChunks(bool &complete)
{
    for (;;) {
        if (inChunk_) {
            const qint64 take = std::min<qint64>(bodyLeft_, incoming_.size());
            readable_ += incoming_.left(take);
            incoming_.remove(0, take);
            received_ += take;
            bodyLeft_ -= take;
            // When the data is whole but its line end is not, inChunk_ stays set; the next call
            // then takes 0 data bytes and checks the line end again.
            if (bodyLeft_ > 0 || incoming_.size() < 2)
                return true;
            if (!incoming_.startsWith("\r\n")) {
                fail(ProtocolFailure, QStringLiteral("A chunk of the reply does not end where its size says."));
                return false;
            }
            incoming_.remove(0, 2);
            inChunk_ = false;
            continue;
        }
        if (lastChunkSeen_) {
            // Trailer fields, if any, up to an empty line: read, never kept.
            const qsizetype end = incoming_.startsWith("\r\n") ? 0 : incoming_.indexOf("\r\n\r\n");
            if (end < 0)
                return true;
            incoming_.clear();
            complete = true;
            return true;
        }
        const qsizetype lineEnd = incoming_.indexOf("\r\n");
        if (lineEnd < 0) {
            if (incoming_.size() <= maximumHeadSize)
                return true;
            fail(ProtocolFailure, QStringLiteral("A chunk size line of the reply is too long."));
            return false;
        }
        QByteArray sizeText = incoming_.left(lineEnd);
        incoming_.remove(0, lineEnd + 2);
        // Chunk extensions are ignored: "1a;x=y" is read as hexadecimal 1a, a chunk of 26 bytes.
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
            sizeText.truncate(extension);
        bool valid = false;
        const qint64 size = sizeText.trimmed().toLongLong(&valid, 16);
        if (!valid || size < 0) {
            fail(ProtocolFailure, QStringLiteral("A chunk of the reply has no valid size."));
            return false;
        }
        if (size == 0) {
            lastChunkSeen_ = true;
            continue;
        }
        bodyLeft_ = size;
        inChunk_ = true;
    }
}

void StreamedReply::disconnected()
{
    // Takes what is still in the socket first, since those bytes may complete the reply and finish
    // it.
    readResponse();
    if (ended())
        return;
    // The close is a regular end only for a body without other framing. With 600 of 1000 announced
    // bytes received, or no head yet, the reply was cut short.
    if (stage_ == Stage::body && framing_ == Framing::close)
        finish();
    else
        fail(RemoteHostClosedError, QStringLiteral("The server closed the connection before the reply ended."));
}

void StreamedReply::socketFailed()
{
    if (ended())
        return;
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        disconnected(); // what arrived before the close may be the whole reply
        return;
    }
    fail(socketError(socket_->error()), socket_->errorString());
}

// The first ending wins: once the reply is done, later calls change nothing, which also makes a
// late or repeated abort() harmless.
void StreamedReply::fail(NetworkError error, const QString &text)
{
    if (ended())
        return;
    setError(error, text);
    finish();
}

void StreamedReply::abort()
{
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

// Has no guard of its own, so callers make sure the reply has not ended yet. The stage is set and
// the signals are cut before the socket is aborted, so that the abort cannot lead back into
// disconnected() or socketFailed().
void StreamedReply::finish()
{
    stage_ = Stage::done;
    body_->disconnect(this);
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    // Comes before the signals so that slots already see the reply as finished; errorOccurred()
    // goes out ahead of finished().
    setFinished(true);
    if (error() != NoError)
        Q_EMIT errorOccurred(error());
    Q_EMIT finished();
}

qint64 StreamedReply::bytesAvailable() const
{
    return readable_.size() + QNetworkReply::bytesAvailable();
}

qint64 StreamedReply::readData(char *data, qint64 maxSize)
{
    const qint64 count = std::min<qint64>(maxSize, readable_.size());
    // 0 means nothing for now, -1 the end. Data left in readable_ can still be read after
    // finish().
    if (count == 0)
        return ended() ? -1 : 0;
    std::copy_n(readable_.constData(), count, data);
    readable_.remove(0, count);
    return count;
}

} // namespace http
