/*
 * Carries a picture from a file panel to an uploaded URL. pick() opens the panel, decodes the
 * chosen file on a pool thread and hands the image back; upload() encodes on a pool thread, then
 * builds one Uploader and starts it through the network. Both return at once and go on later in
 * the context's thread, so engine and network are held weakly and tested before use.
 */
#include "features/business/PictureUpload.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "session/Uploader.h"
#include "platform/image/ImageEncoder.h"

#include <QImageReader>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace picture_upload {

namespace {

// The upload row shows the picture at this side at most.
constexpr int rowPictureSide = 128;

// Does nothing without an engine, so callers can pass a weak pointer that has cleared in the
// meantime.
void notify(InterfaceEngine *engine, const QString &headline, const QString &message)
{
    if (engine)
        engine->notify({headline,
                        message,
                        QStringLiteral("exclamationmark.triangle.fill"),
                        QColor(Qt::yellow),
                        NotificationItem::NotificationType::error,
                        {}});
}

} // namespace

QImage decodeFile(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, without which many phone photos would lie on
    // their side.
    reader.setAutoTransform(true);
    return reader.read();
}

void pick(Engine &engine, std::optional<QString> title, QObject &context, std::function<void(QImage)> picked)
{
    QPointer<Engine> weakEngine(&engine);
    QPointer<QObject> weakContext(&context);
    engine.setFilePicker(FilePickerEvent::showFilePicker(
        OrvFileType::Kind::image, std::move(title),
        [weakEngine, weakContext, picked = std::move(picked)](const QList<QUrl> &urls) {
            // Comes before the empty check so that a cancelled panel clears its request too.
            if (weakEngine)
                weakEngine->setFilePicker(FilePickerEvent::none());
            if (urls.isEmpty() || !weakContext)
                return;
            // Only the first URL counts. One that is no local file gives an empty path, so
            // decoding fails and the picture message shows.
            const QString path = urls.first().toLocalFile();
            // The continuation is bound to the context: it runs in that object's thread and is
            // dropped if the object dies during decoding.
            QtConcurrent::run([path] {
                return decodeFile(path);
            }).then(weakContext.data(), [weakEngine, picked](QImage image) {
                if (image.isNull()) {
                    notify(weakEngine, QStringLiteral("Picture Error"),
                           QStringLiteral("The chosen file is not a picture that can be read."));
                    return;
                }
                picked(std::move(image));
            });
        }));
}

void upload(Network &network, const QImage &picture, Job job, QObject &context, std::function<void(Outcome)> done)
{
    QPointer<Network> weakNetwork(&network);
    // The image is captured by value, which shares its pixels instead of copying them, so the
    // caller may drop its own at once. The second result is the row's picture: 4000 by 3000
    // becomes 128 by 96.
    auto encode = [picture] {
        return std::make_pair(
            imaging::ImageEncoder::jpeg(picture, jpegQuality),
            picture.scaled(rowPictureSide, rowPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    };
    auto send = [weakNetwork, context = &context, job = std::move(job),
                 done = std::move(done)](std::pair<QByteArray, QImage> encoded) {
        // A network that is gone ends the job with neither a URL nor encodingFailed, the same
        // outcome as a failed upload.
        if (!weakNetwork)
            return done({});
        if (encoded.first.isEmpty()) {
            notify(weakNetwork->engine(), QStringLiteral("Picture Error"),
                   QStringLiteral("The picture could not be encoded as JPEG."));
            return done({std::nullopt, true});
        }
        auto uploader = std::make_shared<Uploader>(job.mediaType, job.filename, std::nullopt,
                                                   UploadSource::bytes(std::move(encoded.first)), QStringLiteral("PUT"),
                                                   QStringLiteral("public-read"), job.taskName,
                                                   std::move(encoded.second), *weakNetwork);
        QPointer<QObject> weakContext(context);
        weakNetwork->startUploads(std::vector{uploader},
                                  [weakContext, done](std::vector<std::shared_ptr<Uploader>> finished) {
                                      // startUploads() is given no context object, so the callback
                                      // tests for itself whether the context still lives before it
                                      // calls done.
                                      if (!weakContext)
                                          return;
                                      if (finished.empty() || !finished.front()->completedURL())
                                          return done({});
                                      done({finished.front()->completedURL()});
                                  });
    };
    QtConcurrent::run(std::move(encode)).then(&context, std::move(send));
}

QString newFileName()
{
    return QString::fromStdString(Uuid::random().string()).toUpper();
}

} // namespace picture_upload
