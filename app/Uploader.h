#pragma once

#include "app/PelmoxWorker.h"

#include "records/Media.h"
#include "records/MediaType.h"

#include "OrvCore/UrmCore/Uuid.h"

#include "platform/http/HttpTransport.h"

#include <QByteArray>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Network;
class UploadModule;

// Uploads one file to the service's storage: asks the service for an upload slot (POST "/media"), then PUTs the
// bytes to the slot's presigned URL with only the "x-amz-acl" and "Content-Type" headers (never the token).
// A job reports to its batch exactly once: with itself when the file is stored, without a job when any step
// failed (its progress then reads failedProgress). Lives on the main thread.
class Uploader : public PelmoxWorker {
    Q_OBJECT
public:
    // `network` sends the slot request and shows notifications; it is held weakly.
    Uploader(MediaType mediaType, const QString &filename, std::optional<Uuid> businessID, QByteArray uploadData,
             QString method, QString acl, QString taskName, std::optional<QImage> image, Network &network,
             QObject *parent = nullptr);

    QString taskName() const override { return taskName_; }
    std::optional<QImage> image() const override { return image_; }
    std::optional<QImage> systemImage() const override { return std::nullopt; }

    // The name sent in the slot request: the creator's name without blanks and "/".
    const QString &filename() const { return filename_; }
    const std::optional<Uuid> &businessID() const { return businessID_; }
    const QByteArray &uploadData() const { return uploadData_; }
    const QString &method() const { return method_; }
    const QString &acl() const { return acl_; }
    const QString &contentType() const { return contentType_; }
    MediaType mediaType() const { return mediaType_; }
    // The upload slot, once the service has granted it.
    const std::optional<Media::Personal> &media() const { return media_; }
    // The public URL of the stored file; set only when the storage accepted the upload.
    const std::optional<QString> &completedURL() const { return completedURL_; }

    std::shared_ptr<UploadModule> uploadModule() const { return uploadModule_.lock(); }
    void setUploadModule(std::weak_ptr<UploadModule> batch) { uploadModule_ = std::move(batch); }

    // Requests the upload slot; `completion` receives the reply, once, only on success.
    void start(std::function<void(const Media::Personal &)> completion);
    // Sends the file to the presigned `url`; `completion` receives the job once the storage accepted it.
    void upload(const QUrl &url, std::function<void(Uploader *)> completion);
    // Marks the job failed and reports it to its batch without a job, unless it has already reported.
    void fail();

private:
    void finishUpload(const http::Reply &reply, const std::function<void(Uploader *)> &completion);
    void notify(const QString &message) const;
    void updateProgress(qint64 sent, qint64 total);
    static QString storageReplyLine(const QUrl &url, const http::Reply &reply);

    QString filename_;
    std::optional<Uuid> businessID_;
    QByteArray uploadData_;
    QString method_;
    QString taskName_;
    QString acl_;
    QString contentType_;
    std::optional<QImage> image_;
    QPointer<Network> network_;
    MediaType mediaType_;
    std::weak_ptr<UploadModule> uploadModule_;
    std::optional<Media::Personal> media_;
    std::optional<QString> completedURL_;
    bool reported_ = false;
};
