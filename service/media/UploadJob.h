#pragma once

#include "service/media/TransferJob.h"
#include "service/media/UploadSource.h"

#include "service/account/OrvAuthCore.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace http {
struct Reply;
}

namespace OrvMedia {

// One upload of the media stack. It asks the service for an upload slot, then sends its source to the slot's
// presigned URL, streamed, with only "x-amz-acl", "Content-Type" and the length as headers (never the token),
// publishing the fraction sent. It reports to its batch exactly once: with itself when the storage answered 2xx,
// without a job when any step failed (its progress then reads failedProgress). A binding supplies the slot request
// alone: endpoint, body and how its reply names the presigned URL and the media URL. Lives on the main thread.
class UploadJob : public TransferJob {
    Q_OBJECT
public:
    // The batch a job reports to, once: with the job when its file is stored, with null when it failed.
    class Batch {
    public:
        virtual void uploaderFinished(UploadJob *upload) = 0;

    protected:
        ~Batch() = default;
    };

    // What an upload sends and how its row shows it.
    struct Description {
        QString filename;
        UploadSource source;
        QString acl;         // the "x-amz-acl" value
        QString contentType; // the "Content-Type" value
        QString taskName;
        std::optional<QImage> image;
    };

    // What a slot reply grants.
    struct Slot {
        std::optional<std::string> putUploadRequestURL;
        std::string mediaURL;
    };

    QString taskName() const override { return description_.taskName; }
    std::optional<QImage> image() const override { return description_.image; }
    std::optional<QImage> systemImage() const override { return std::nullopt; }

    const QString &filename() const { return description_.filename; }
    const UploadSource &source() const { return description_.source; }
    const QString &acl() const { return description_.acl; }
    const QString &contentType() const { return description_.contentType; }
    // The source's size when the job started; the slot request and the Content-Length carry it.
    std::optional<qint64> totalBytes() const { return totalBytes_; }
    // The public URL of the stored file; set only when the storage accepted the upload.
    const std::optional<QString> &completedURL() const { return completedURL_; }

    std::shared_ptr<Batch> uploadModule() const { return uploadModule_.lock(); }
    void setUploadModule(std::weak_ptr<Batch> batch) { uploadModule_ = std::move(batch); }

    // Runs the whole upload: measures the source, requests the slot, sends the bytes, reports once.
    void start();

protected:
    // The account service whose origin, token and error handler the job uses; held weakly.
    UploadJob(Description description, OrvAuthCore &account, QObject *parent);

    // The binding's slot request for a source of `totalBytes`; it ends in sendSlotRequest().
    virtual void requestSlot(qint64 totalBytes) = 0;
    // The method of the storage request.
    virtual QByteArray storageMethod() const { return "PUT"; }

    // POSTs `body` to `path` of the service with the stored token (none without one), decodes the reply as Reply
    // and continues with what `accept` reads from it. Any failure fails the job.
    template <class Reply, class Body>
    void sendSlotRequest(const QString &path, const Body &body, std::function<Slot(Reply)> accept);

    OrvAuthCore *account() const { return account_.data(); }

private:
    void slotGranted(const Slot &slot);
    void upload(const QUrl &url);
    void finishUpload(const http::Reply &reply, bool sourceIntact);
    void updateProgress(qint64 sent, qint64 total);
    // Marks the job failed and reports it to its batch without a job, unless it has already reported.
    void fail();

    Description description_;
    QPointer<OrvAuthCore> account_;
    std::weak_ptr<Batch> uploadModule_;
    std::optional<qint64> totalBytes_;
    std::optional<std::string> mediaURL_;
    std::optional<QString> completedURL_;
    bool reported_ = false;
};

template <class Reply, class Body>
void UploadJob::sendSlotRequest(const QString &path, const Body &body, std::function<Slot(Reply)> accept)
{
    OrvAuthCore *account = this->account();
    if (!account) {
        fail();
        return;
    }
    // Without a usable service origin the account service tells the user which setting to correct.
    const std::optional<QUrl> endpoint = account->serviceURL(path, {});
    if (!endpoint) {
        fail();
        return;
    }
    QByteArray encoded;
    try {
        encoded = OrvCore::encodeBody(body);
    } catch (const std::exception &) {
        account->handleNetworkError(QStringLiteral("Could not encode upload data"), OrvDebugLevel::production);
        fail();
        return;
    }
    QPointer<UploadJob> self(this);
    account->jsonDataTask<Reply>(
        *endpoint, account->token(), QStringLiteral("POST"), encoded,
        [self, accept = std::move(accept)](Reply reply) {
            if (self)
                self->slotGranted(accept(std::move(reply)));
        },
        [self](const RequestError &) {
            if (self)
                self->fail();
        });
}

} // namespace OrvMedia
