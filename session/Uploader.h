#pragma once

#include "service/media/UploadJob.h"

#include "records/Media.h"
#include "records/MediaType.h"

#include "foundation/coding/Uuid.h"

#include <optional>

class Network;

// The application's upload job: its slot request is a POST of a Media::UploadData (with the business the file
// belongs to) to "/media", answered with the Media::Personal that names the presigned URL; the storage request
// uses the job's method. Screens run these through Network::startUploads.
class Uploader : public OrvMedia::UploadJob {
    Q_OBJECT
public:
    // `filename` loses its blanks and "/"; `network` is held weakly.
    Uploader(MediaType mediaType, const QString &filename, std::optional<Uuid> businessID, UploadSource source,
             QString method, QString acl, QString taskName, std::optional<QImage> image, Network &network,
             QObject *parent = nullptr);

    MediaType mediaType() const { return mediaType_; }
    const std::optional<Uuid> &businessID() const { return businessID_; }
    const QString &method() const { return method_; }
    // The upload slot, once the service has granted it.
    const std::optional<Media::Personal> &media() const { return media_; }

protected:
    void requestSlot(qint64 totalBytes) override;
    QByteArray storageMethod() const override { return method_.toUtf8(); }

private:
    MediaType mediaType_;
    std::optional<Uuid> businessID_;
    QString method_;
    std::optional<Media::Personal> media_;
};
