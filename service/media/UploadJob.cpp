/*
 * Carries one upload through its steps: start() measures the source, the binding's requestSlot()
 * leads to slotGranted(), upload() streams the body, and finishUpload() or fail() ends the job.
 * The size measured at the start is the contract for the rest: the source is opened for exactly
 * that many bytes. Callbacks hold the job through a QPointer, so it may be destroyed while a
 * request is running. Once reported_ is set, later failures and progress are ignored.
 */
#include "service/media/UploadJob.h"

#include "service/media/CheckedFileDevice.h"
#include "service/media/TransferFraction.h"

#include "platform/http/HttpTransport.h"
#include "platform/http/WebUrl.h"
#include "platform/runtime/ConsoleLog.h"

#include <QIODevice>
#include <QStringDecoder>

namespace OrvMedia {

namespace {

// The body as an optional text in debug form: Optional("...") with special characters escaped, or nil when the
// body is not UTF-8.
QString debugText(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    // The decoder converts only when its result is assigned to the string, so the error state
    // means something only after that line.
    if (decoder.hasError())
        return QStringLiteral("nil");
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            escaped += QStringLiteral("\\\"");
            break;
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            escaped += c;
        }
    }
    return QStringLiteral("Optional(\"%1\")").arg(escaped);
}

// The storage's answer for the log. The presigned query is a credential: it never reaches the log.
QString storageReplyLine(const QUrl &url, const http::Reply &reply)
{
    // A transport failure has no HTTP status to show, so its error text takes that place.
    const QString status = reply.transportFailed() ? reply.errorString : QString::number(reply.status);
    // Both values go into one arg() call because an encoded URL can contain "%20", which a second,
    // chained arg() could take for a place marker.
    return debugText(reply.body)
           + QStringLiteral(" { URL: %1 } { Status Code: %2 }")
                 .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo), status);
}

} // namespace

UploadJob::UploadJob(Description description, OrvAuthCore &account, QObject *parent)
    : TransferJob(parent), description_(std::move(description)), account_(&account)
{
}

void UploadJob::start()
{
    totalBytes_ = description_.source.currentSize();
    if (!totalBytes_) {
        consoleLine(QStringLiteral("Upload source is missing: ") + description_.source.path());
        fail();
        return;
    }
    requestSlot(*totalBytes_);
}

void UploadJob::slotGranted(const Slot &slot)
{
    // Kept aside until the storage accepts the file; completedURL_ is set from it only in
    // finishUpload().
    mediaURL_ = slot.mediaURL;
    if (!slot.putUploadRequestURL) {
        fail();
        return;
    }
    // Strict parsing rejects a malformed URL instead of repairing it, since a repaired one might
    // differ from the URL that was signed.
    const QUrl url(QString::fromStdString(*slot.putUploadRequestURL), QUrl::StrictMode);
    if (!url.isValid() || !http::isWebURL(url)) {
        fail();
        return;
    }
    upload(url);
}

void UploadJob::upload(const QUrl &url)
{
    // Shared between the request and the reply callback, so the device still exists when the
    // callback asks whether the file stayed intact.
    std::shared_ptr<QIODevice> body = description_.source.open(*totalBytes_);
    if (!body) {
        consoleLine(QStringLiteral("Upload source changed before it was sent: ") + description_.source.path());
        fail();
        return;
    }
    http::Request request;
    request.request = QNetworkRequest(url);
    request.request.setRawHeader("x-amz-acl", description_.acl.toUtf8());
    request.request.setRawHeader("Content-Type", description_.contentType.toUtf8());
    request.method = storageMethod();
    request.bodyDevice = body;
    request.deadline = {}; // a long transfer: it fails when it stalls, not on its total time

    QPointer<UploadJob> self(this);
    http::Transport::send(
        std::move(request),
        [self, url, body](const http::Reply &reply) {
            // Logged before the job is checked, so the storage's answer is printed even when the
            // job is gone.
            consoleLine(storageReplyLine(url, reply));
            // An in-memory body is a QBuffer, for which the cast gives null; it counts as intact
            // because no file could change under it.
            const auto *file = qobject_cast<const CheckedFileDevice *>(body.get());
            if (self)
                self->finishUpload(reply, !file || file->intact());
        },
        [self](qint64 sent, qint64 total) {
            if (self)
                self->updateProgress(sent, total);
        });
}

void UploadJob::finishUpload(const http::Reply &reply, bool sourceIntact)
{
    // A 2xx answer is not enough: if the file changed while it was read, the stored bytes cannot
    // be relied on and the job fails.
    if (!sourceIntact || !reply.isSuccess() || !mediaURL_) {
        fail();
        return;
    }
    completedURL_ = QString::fromStdString(*mediaURL_);
    setProgress(1);
    reported_ = true;
    if (const auto batch = uploadModule_.lock())
        batch->uploaderFinished(this);
}

void UploadJob::fail()
{
    if (reported_)
        return;
    // Set before the signal and the batch call, so a handler that leads back into fail() does not
    // report twice.
    reported_ = true;
    setProgress(failedProgress);
    if (const auto batch = uploadModule_.lock())
        batch->uploaderFinished(nullptr);
}

void UploadJob::updateProgress(qint64 sent, qint64 total)
{
    const std::optional<double> fraction = transferFraction(sent, total);
    // Progress only moves forward: at 0.5, a report of 0.4 is dropped. After a failure progress()
    // is -1, which any fraction would exceed, so reported_ must be tested too.
    if (!reported_ && fraction && *fraction > progress())
        setProgress(*fraction);
}

} // namespace OrvMedia

#include "moc_UploadJob.cpp"
