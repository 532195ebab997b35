/*
 * Fills in the application's side of an upload job: the constructor describes the file for the
 * storage request, and requestSlot() asks the service where to put it.
 */
#include "session/Uploader.h"

#include "session/Engine.h"
#include "session/Network.h"

#include "foundation/coding/JsonCoding.h"

// Only the space character and "/" are taken out, so "My photo/1.jpg" becomes "Myphoto1.jpg", the
// name the slot request sends too.
Uploader::Uploader(MediaType mediaType, const QString &filename, std::optional<Uuid> businessID, UploadSource source,
                   QString method, QString acl, QString taskName, std::optional<QImage> image, Network &network,
                   QObject *parent)
    : UploadJob(Description{QString(filename).remove(u' ').remove(u'/'), std::move(source), std::move(acl),
                            QString::fromLatin1(::contentType(mediaType)), std::move(taskName), std::move(image)},
                network.account(), parent),
      mediaType_(mediaType), businessID_(businessID), method_(std::move(method))
{
}

void Uploader::requestSlot(qint64 totalBytes)
{
    const Media::UploadData body{filename().toStdString(), totalBytes, businessID_, std::nullopt, mediaType_};
    sendSlotRequest<Media::Personal>(QStringLiteral("/media"), body, [this](Media::Personal reply) {
        // The reply is kept first, because the slot is then read from media_.
        media_ = std::move(reply);
        return Slot{media_->putUploadRequestURL, media_->global.mediaURL};
    });
}

#include "moc_Uploader.cpp"
