#pragma once

// Kept as the media package's generic upload job; nothing in the program uses it yet.

#include "service/media/UploadJob.h"

#include "records/client/UrmMedia.h"

class OrvMediaCore;

namespace OrvMedia {

// The media package's upload job: its slot request is a POST of a UrmMedia::Media::UploadData to "/v1/media",
// answered with the UrmMedia::Media::Personal that names the presigned URL; the storage request is always a PUT.
class Uploader : public UploadJob {
    Q_OBJECT
public:
    // `network` is held weakly.
    Uploader(UrmMedia::MediaType mediaType, QString filename, UploadSource source, QString acl, QString taskName,
             std::optional<QImage> image, std::optional<QString> bucketID, OrvMediaCore &network,
             QObject *parent = nullptr);

    UrmMedia::MediaType mediaType() const { return mediaType_; }
    const std::optional<QString> &bucketID() const { return bucketID_; }
    // The slot reply, once the service has granted it.
    const std::optional<UrmMedia::Media::Personal> &media() const { return media_; }

protected:
    void requestSlot(qint64 totalBytes) override;

private:
    UrmMedia::MediaType mediaType_;
    std::optional<QString> bucketID_;
    std::optional<UrmMedia::Media::Personal> media_;
};

} // namespace OrvMedia
