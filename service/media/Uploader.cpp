/*
 * Binds the generic upload job to the media service: it builds the slot request, keeps the reply
 * and passes its two URLs on. The base class does the rest, using the account taken from the
 * network object in the constructor.
 */
#include "service/media/Uploader.h"

#include "service/media/OrvMediaCore.h"

#include "foundation/coding/JsonCoding.h"

namespace OrvMedia {

Uploader::Uploader(UrmMedia::MediaType mediaType, QString filename, UploadSource source, QString acl, QString taskName,
                   std::optional<QImage> image, std::optional<QString> bucketID, OrvMediaCore &network, QObject *parent)
    : UploadJob(Description{std::move(filename), std::move(source), std::move(acl),
                            QString::fromLatin1(UrmMedia::contentType(mediaType)), std::move(taskName),
                            std::move(image)},
                network.account(), parent),
      mediaType_(mediaType), bucketID_(std::move(bucketID))
{
}

void Uploader::requestSlot(qint64 totalBytes)
{
    // Without a bucket the field stays absent rather than becoming an empty string.
    const UrmMedia::Media::UploadData body{bucketID_ ? std::optional(bucketID_->toStdString()) : std::nullopt,
                                           filename().toStdString(), totalBytes, mediaType_};
    // Capturing the bare pointer works because sendSlotRequest() checks that the job still exists
    // before it calls this function.
    sendSlotRequest<UrmMedia::Media::Personal>(QStringLiteral("/v1/media"), body,
                                               [this](UrmMedia::Media::Personal reply) {
                                                   // The reply is moved into media_ first, so the slot
                                                   // has to be read from media_ and not from the
                                                   // emptied reply.
                                                   media_ = std::move(reply);
                                                   return Slot{media_->putUploadRequestURL, media_->global.mediaURL};
                                               });
}

} // namespace OrvMedia

#include "moc_Uploader.cpp"
