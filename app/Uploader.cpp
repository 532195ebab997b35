#include "app/Uploader.h"

#include "app/Engine.h"
#include "app/Network.h"
#include "app/NetworkingError.h"
#include "app/TransferFraction.h"
#include "app/UploadModule.h"

#include "platform/http/WebUrl.h"
#include "platform/runtime/ConsoleLog.h"

#include <QStringDecoder>

namespace {

// The body as an optional text in debug form: Optional("...") with special characters escaped, or nil when the
// body is not UTF-8.
QString debugText(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    if (decoder.hasError())
        return QStringLiteral("nil");
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': escaped += QStringLiteral("\\\""); break;
        case '\\': escaped += QStringLiteral("\\\\"); break;
        case '\n': escaped += QStringLiteral("\\n"); break;
        case '\r': escaped += QStringLiteral("\\r"); break;
        case '\t': escaped += QStringLiteral("\\t"); break;
        default: escaped += c;
        }
    }
    return QStringLiteral("Optional(\"%1\")").arg(escaped);
}

} // namespace

Uploader::Uploader(MediaType mediaType, const QString &filename, std::optional<Uuid> businessID,
                   QByteArray uploadData, QString method, QString acl, QString taskName, std::optional<QImage> image,
                   Network &network, QObject *parent)
    : PelmoxWorker(parent),
      filename_(QString(filename).remove(u' ').remove(u'/')),
      businessID_(businessID),
      uploadData_(std::move(uploadData)),
      method_(std::move(method)),
      taskName_(std::move(taskName)),
      acl_(std::move(acl)),
      contentType_(QString::fromLatin1(::contentType(mediaType))),
      image_(std::move(image)),
      network_(&network),
      mediaType_(mediaType)
{
}

void Uploader::start(std::function<void(const Media::Personal &)> completion)
{
    if (!network_) {
        fail();
        return;
    }
    // Without a usable service origin the network tells the user which setting to correct.
    const std::optional<QUrl> endpoint = network_->serviceURL(QStringLiteral("/media"), {});
    if (!endpoint) {
        fail();
        return;
    }

    QByteArray body;
    try {
        body = OrvCore::encodeBody(Media::UploadData{filename_.toStdString(), uploadData_.size(), businessID_,
                                                     std::nullopt, mediaType_});
    } catch (const std::exception &) {
        notify(QStringLiteral("Could not encode upload data"));
        fail();
        return;
    }

    QPointer<Uploader> self(this);
    network_->jsonDataTask<Media::Personal>(
        *endpoint, network_->bearerToken(), QStringLiteral("POST"), body,
        [self, completion = std::move(completion)](Media::Personal reply) {
            if (!self)
                return;
            self->media_ = std::move(reply);
            if (completion)
                completion(*self->media_);
        },
        [self](const RequestError &) {
            if (self)
                self->fail();
        });
}

void Uploader::upload(const QUrl &url, std::function<void(Uploader *)> completion)
{
    if (!url.isValid() || !http::isWebURL(url)) {
        fail();
        return;
    }
    http::Request request;
    request.request = QNetworkRequest(url);
    request.request.setRawHeader("x-amz-acl", acl_.toUtf8());
    request.request.setRawHeader("Content-Type", contentType_.toUtf8());
    request.method = "PUT";
    request.body = uploadData_;
    request.deadline = {};   // a long transfer: it fails when it stalls, not on its total time

    QPointer<Uploader> self(this);
    http::Transport::send(
        std::move(request),
        [self, url, completion = std::move(completion)](const http::Reply &reply) {
            consoleLine(storageReplyLine(url, reply));
            if (self)
                self->finishUpload(reply, completion);
        },
        [self](qint64 sent, qint64 total) {
            if (self)
                self->updateProgress(sent, total);
        });
}

void Uploader::finishUpload(const http::Reply &reply, const std::function<void(Uploader *)> &completion)
{
    if (!reply.isSuccess()) {
        fail();
        return;
    }
    if (!media_) {
        notify(QStringLiteral("Could not get uploaded media"));
        fail();
        return;
    }
    completedURL_ = QString::fromStdString(media_->global.mediaURL);
    setProgress(1);
    reported_ = true;
    if (completion)
        completion(this);
}

void Uploader::fail()
{
    if (reported_)
        return;
    reported_ = true;
    setProgress(failedProgress);
    if (const auto batch = uploadModule_.lock())
        batch->uploaderFinished(nullptr);
}

void Uploader::notify(const QString &message) const
{
    if (network_ && network_->engine())
        network_->engine()->notify(networkingError(message));
}

void Uploader::updateProgress(qint64 sent, qint64 total)
{
    const std::optional<double> fraction = transferFraction(sent, total);
    if (!reported_ && fraction && *fraction > progress())
        setProgress(*fraction);
}

QString Uploader::storageReplyLine(const QUrl &url, const http::Reply &reply)
{
    // The presigned query is a credential: it never reaches the log.
    const QString status = reply.transportFailed() ? reply.errorString : QString::number(reply.status);
    return debugText(reply.body) + QStringLiteral(" { URL: %1 } { Status Code: %2 }")
                                       .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo), status);
}
