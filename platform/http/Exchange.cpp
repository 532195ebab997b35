/*
 * Carries one request through its redirects to a single outcome. Each hop gets a fresh reply whose
 * signals fill either a body in memory or a temporary file; when the hop finishes, the exchange
 * follows a redirect or completes. Limits, timers and write errors end it early through the same
 * completion, while cancelling ends it silently. The ended_ flag guards both ways, so done runs at
 * most once. The object then deletes itself through the event loop, which lets it end from inside
 * its own signal handlers.
 */
#include "platform/http/Exchange.h"

#include "platform/http/StreamedReply.h"
#include "platform/runtime/WriteFailure.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QTemporaryFile>

#include <filesystem>

namespace http {

namespace {

// The most a reply holds unread in Qt's buffer; the socket is not read further until it is drained. A download
// holds more, as the network thread waits for every drain: its own thread writes each read straight on.
constexpr qint64 readBufferSize = 256 * 1024;
// Four file chunks fit in it, so a full buffer is emptied in four reads.
constexpr qint64 downloadReadBufferSize = 4 * 1024 * 1024;
// What a download moves from the reply into its file at a time.
constexpr qint64 fileChunkSize = 1024 * 1024;

bool isWebScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// An https URL without a port equals one with port 443, as the scheme's default fills the gap;
// host names compare without regard to case.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    auto defaultPort = [](const QUrl &url) { return url.scheme() == QLatin1String("https") ? 443 : 80; };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// 30000 ms reads "30 s", while 1500 ms stays "1500 ms" rather than being rounded.
QString durationText(std::chrono::milliseconds duration)
{
    const auto ms = duration.count();
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
}

// When a running reply was last aborted; exchanges live on one thread.
QElapsedTimer &lastAbort()
{
    static QElapsedTimer timer;
    return timer;
}

} // namespace

bool Exchange::abortedWithin(std::chrono::milliseconds period)
{
    // The timer is invalid until the first abort, which makes the answer false.
    const QElapsedTimer &timer = lastAbort();
    return timer.isValid() && !timer.hasExpired(period.count());
}

Exchange::Exchange(Request request, QString targetPath, Callbacks callbacks, QObject *parent)
    : QObject(parent), request_(std::move(request)), targetPath_(std::move(targetPath)),
      callbacks_(std::move(callbacks)), firstURL_(request_.request.url())
{
    for (QTimer *timer : {&deadline_, &stall_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&deadline_, &QTimer::timeout, this, [this] {
        fail(QNetworkReply::TimeoutError,
             QStringLiteral("The request timed out after %1.").arg(durationText(request_.deadline)));
    });
    connect(&stall_, &QTimer::timeout, this, [this] {
        fail(QNetworkReply::TimeoutError,
             QStringLiteral("The transfer timed out: no progress for %1.").arg(durationText(request_.stallTimeout)));
    });
}

Exchange::~Exchange()
{
    releaseReply();
}

// The deadline covers replies kept in memory, across all their hops, since a redirect does not
// restart it. A download may take as long as it likes and is bounded only by the stall timer. A
// timeout of zero or less turns its timer off.
void Exchange::start()
{
    if (!streamsToFile() && request_.deadline.count() > 0)
        deadline_.start(request_.deadline);
    if (request_.stallTimeout.count() > 0)
        stall_.start(request_.stallTimeout);
    startHop();
}

// Does not call done, so the caller has to drop its own record of the exchange. The temporary file
// is gone on return, but the object itself lives until the event loop deletes it.
void Exchange::cancel()
{
    if (ended_)
        return;
    ended_ = true;
    deadline_.stop();
    stall_.stop();
    releaseReply();
    discardFile();
    deleteLater();
}

void Exchange::startHop()
{
    QNetworkRequest hop = request_.request;
    // Redirects are left to followRedirect, which checks the target and decides what may be sent
    // there.
    hop.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    hop.setTransferTimeout(0); // the timers above decide
    auto *manager = qobject_cast<QNetworkAccessManager *>(parent());
    Q_ASSERT(manager);
    if (request_.bodyDevice) {
        // An earlier hop may have read the device, and a 307 or 308 sends the same body again.
        if (!request_.bodyDevice->seek(0)) {
            fail(QNetworkReply::UnknownNetworkError,
                 QStringLiteral("The request body could not be read from its start."));
            return;
        }
        reply_ = new StreamedReply(hop, request_.method, request_.bodyDevice.get(), manager);
    } else {
        reply_ = request_.body ? manager->sendCustomRequest(hop, request_.method, *request_.body)
                               : manager->sendCustomRequest(hop, request_.method);
    }
    reply_->setReadBufferSize(streamsToFile() ? downloadReadBufferSize : readBufferSize);
    // These counters belong to one hop; followRedirect has already added the previous hop's
    // traffic to movedOnEarlierHops_.
    hopSent_ = hopReceived_ = bodyBytes_ = 0;
    body_.clear();

    connect(reply_, &QNetworkReply::metaDataChanged, this, &Exchange::headersArrived);
    connect(reply_, &QNetworkReply::readyRead, this, &Exchange::readBody);
    connect(reply_, &QNetworkReply::finished, this, &Exchange::hopFinished);
    connect(reply_, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        hopSent_ = sent;
        bytesMoved();
        if (!ended_ && callbacks_.uploadProgress)
            callbacks_.uploadProgress(sent, total);
    });
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        hopReceived_ = received;
        bytesMoved();
        // The body of a redirect, or of a download's error page, is not what the caller asked for.
        // It still counts as movement for the stall timer.
        const bool reported = !isRedirect() && (!streamsToFile() || file_);
        if (!ended_ && reported && callbacks_.downloadProgress)
            callbacks_.downloadProgress(received, total);
    });
}

// Gives 0 while there is no reply or no status has arrived.
int Exchange::hopStatus() const
{
    const QVariant status = reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    return status.isValid() ? status.toInt() : 0;
}

// Without a Location header even a 302 is treated as an ordinary final reply.
bool Exchange::isRedirect() const
{
    switch (hopStatus()) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return reply_->hasRawHeader("Location");
    default:
        return false;
    }
}

void Exchange::headersArrived()
{
    if (ended_ || isRedirect())
        return;
    // A declared length over the limit ends the exchange before the body is read; readBody applies
    // the same limit to what really arrives, which covers replies that declare none.
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (!streamsToFile()) {
        if (length.isValid() && length.toLongLong() > maximumReplySize)
            fail(QNetworkReply::ProtocolFailure,
                 QStringLiteral("The reply is larger than %1 MiB.").arg(maximumReplySize >> 20));
        return;
    }
    const int status = hopStatus();
    // The signal can come more than once for a reply, so an open file is kept. Without a 2xx
    // status no file is made, and readBody discards the body.
    if (file_ || status < 200 || status > 299)
        return;
    // Created beside the target so that the final rename stays within one folder; Qt replaces the
    // X characters with a unique ending.
    file_ = std::make_unique<QTemporaryFile>(targetPath_ + QStringLiteral(".XXXXXX"));
    if (!file_->open())
        failWriting();
}

void Exchange::readBody()
{
    if (ended_ || !reply_)
        return;
    if (isRedirect() || (streamsToFile() && !file_)) {
        // A redirect's body, or an error page of a download: read to keep the connection going, never kept.
        bodyBytes_ += reply_->skip(reply_->bytesAvailable());
        return;
    }
    if (!streamsToFile()) {
        const QByteArray chunk = reply_->readAll();
        // Checked before appending, so body_ does not grow past the limit; a body of exactly that
        // size is accepted.
        if (body_.size() + chunk.size() > maximumReplySize) {
            fail(QNetworkReply::ProtocolFailure,
                 QStringLiteral("The reply is larger than %1 MiB.").arg(maximumReplySize >> 20));
            return;
        }
        body_ += chunk;
        bodyBytes_ += chunk.size();
        return;
    }
    chunk_.resize(fileChunkSize);
    for (qint64 n; (n = reply_->read(chunk_.data(), chunk_.size())) > 0;) {
        // A short write counts as a failure, as the file would otherwise have a hole in its
        // content.
        if (file_->write(chunk_.constData(), n) != n) {
            failWriting();
            return;
        }
        bodyBytes_ += n;
    }
}

void Exchange::hopFinished()
{
    // Collects what is still buffered. This can itself fail the exchange, by size or by a write
    // error, so ended_ is checked again before reply_ is used.
    readBody();
    if (ended_)
        return;
    const int status = hopStatus();
    Reply result;
    result.status = status;
    result.error = reply_->error();
    result.headers = reply_->rawHeaderPairs();
    result.body = std::move(body_);
    if (!result.transportFailed() && isRedirect()) {
        followRedirect(status, QUrl::fromEncoded(reply_->rawHeader("Location")));
        return;
    }
    if (result.error != QNetworkReply::NoError) {
        result.errorString = reply_->errorString();
    } else {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // These replies carry no body, though a HEAD reply may still declare the length a GET
        // would have had.
        const bool bodyExpected = request_.method != "HEAD" && status != 204 && status != 304;
        // With 1000 bytes declared and 600 counted, the reply becomes a RemoteHostClosedError even
        // though Qt reported none; a cut-off file is then discarded instead of committed.
        if (bodyExpected && length.isValid() && bodyBytes_ != length.toLongLong()) {
            result.error = QNetworkReply::RemoteHostClosedError;
            result.errorString = QStringLiteral("The connection closed after %1 of %2 bytes of the reply.")
                                     .arg(bodyBytes_)
                                     .arg(length.toLongLong());
        }
    }
    if (result.transportFailed())
        result.body.clear(); // a part of a body is no reply
    if (file_) {
        if (!result.isSuccess()) {
            discardFile();
        } else if (const QString why = commitFile(); !why.isEmpty()) {
            result.error = QNetworkReply::UnknownNetworkError;
            result.errorString = QStringLiteral("Could not write %1: %2").arg(targetPath_, why);
        }
        // After a commit this only closes the object, as automatic removal is off by then; after a
        // failed commit it deletes the temporary file.
        file_.reset();
    }
    complete(std::move(result));
}

void Exchange::followRedirect(int status, const QUrl &location)
{
    // Location may be relative, so it is resolved against the URL of this hop, not the first one.
    const QUrl target = reply_->url().resolved(location);
    // With a maximum of 5, the fifth redirect is followed and the sixth fails.
    if (++redirects_ > maximumRedirects) {
        fail(QNetworkReply::TooManyRedirectsError,
             QStringLiteral("The reply redirected more than %1 times.").arg(maximumRedirects));
        return;
    }
    if (!target.isValid() || !isWebScheme(target)) {
        fail(QNetworkReply::ProtocolUnknownError,
             QStringLiteral("A redirect led to an address that is not http or https."));
        return;
    }
    if (reply_->url().scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http")) {
        fail(QNetworkReply::InsecureRedirectError, QStringLiteral("A redirect led from https to http."));
        return;
    }
    // A 303 turns everything but HEAD into GET, a 301 or 302 only POST; 307 and 308 keep method
    // and body. This comes before the origin check, so a POST that became a GET has no body left
    // to stop it from going to another site.
    if ((status == 303 && request_.method != "HEAD")
        || ((status == 301 || status == 302) && request_.method == "POST")) {
        request_.method = "GET";
        request_.body.reset();
        request_.bodyDevice.reset();
    }
    // Credentials and a body are for the origin they were given to.
    if (!sameOrigin(firstURL_, target)) {
        if (request_.body || request_.bodyDevice) {
            fail(QNetworkReply::InsecureRedirectError,
                 QStringLiteral(
                     "A redirect would have sent the request's body to another site (%1); it was not followed.")
                     .arg(target.host()));
            return;
        }
        // A null value removes the header. As request_ itself is changed, the header stays off on
        // later hops, even one that returns to the first origin.
        request_.request.setRawHeader("Authorization", QByteArray());
    }
    request_.request.setUrl(target);
    // Must precede startHop, which zeroes both counters; the total would otherwise drop and hold
    // back the stall timer's restart.
    movedOnEarlierHops_ += hopSent_ + hopReceived_;
    releaseReply();
    startHop();
}

// Restarts the stall timer only after enough bytes, so a trickle does not keep a transfer alive.
// With a window started at 5000 and a minimum of 1000, a total of 5900 leaves the timer running
// and 6000 restarts it with a new window.
void Exchange::bytesMoved()
{
    const qint64 moved = movedOnEarlierHops_ + hopSent_ + hopReceived_;
    if (ended_ || request_.stallTimeout.count() <= 0 || moved - movedAtWindowStart_ < minimumProgress)
        return;
    movedAtWindowStart_ = moved;
    stall_.start(request_.stallTimeout);
}

void Exchange::fail(QNetworkReply::NetworkError error, const QString &text)
{
    if (ended_)
        return;
    Reply result;
    // Status and headers are read here because releaseReply clears reply_.
    result.status = hopStatus();
    result.error = error;
    result.errorString = text;
    if (reply_)
        result.headers = reply_->rawHeaderPairs();
    releaseReply();
    discardFile();
    complete(std::move(result));
}

QString Exchange::writeFailure() const
{
    // Needs file_ to be set. The text is built before fail discards the file it describes.
    return QStringLiteral("Could not write %1: %2").arg(targetPath_, writeFailureReason(*file_));
}

void Exchange::failWriting()
{
    fail(QNetworkReply::UnknownNetworkError, writeFailure());
}

void Exchange::complete(Reply reply)
{
    // Set first, so nothing that happens during the clean-up can end the exchange a second time.
    ended_ = true;
    deadline_.stop();
    stall_.stop();
    releaseReply();
    deleteLater();
    // Runs last, when the timers are stopped and the reply is released; deletion is only
    // scheduled, so the callback still runs on a live object.
    if (callbacks_.done)
        callbacks_.done(std::move(reply));
}

void Exchange::releaseReply()
{
    if (!reply_)
        return;
    QNetworkReply *reply = reply_.data();
    // Cleared and disconnected before the abort, because abort emits finished at once and would
    // otherwise lead back into hopFinished.
    reply_.clear();
    reply->disconnect(this);
    if (request_.bodyDevice) // the reply may still read its body until it is gone
        connect(reply, &QObject::destroyed, reply, [device = request_.bodyDevice] {});
    if (reply->isRunning()) {
        reply->abort();
        // Noted only when a running reply was cut off; abortedWithin measures from here.
        lastAbort().start();
    }
    reply->deleteLater();
}

QString Exchange::commitFile()
{
    // Not synced to disk: a download fills a cache that can always fetch again, and waiting for the disk would
    // cost more than the transfer. The rename still replaces the target whole or not at all.
    if (!file_->flush())
        return writeFailureReason(*file_);
    // Flushed above and closed before the rename, so that an error in writing buffered data is
    // seen while the target is still untouched.
    file_->close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(file_->fileName().toStdU16String()),
                            std::filesystem::path(targetPath_.toStdU16String()), error);
    if (error)
        return QString::fromStdString(error.message());
    // Only a successful rename gets here. On the failing paths automatic removal stays on, and
    // resetting file_ deletes the temporary file.
    file_->setAutoRemove(false);
    return {};
}

void Exchange::discardFile()
{
    file_.reset(); // removes the temporary file
}

} // namespace http
