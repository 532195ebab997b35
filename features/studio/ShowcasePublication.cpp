/*
 * Runs a publication as a chain of callbacks. Encoding the snapshots and, for a new model, writing
 * the package go on side by side and meet in startFirstBatchWhenReady(); from there each finished
 * batch starts the next step until post() sends the record. Uploaded addresses are gathered in
 * record_ and tour_ on the way, so every step that writes one has to run before post(). Work
 * handed out holds a QPointer to the publication, because it may be deleted before the answer
 * comes. A run that stops goes through end(), whose ended_ flag turns late answers into no-ops.
 */
#include "features/studio/ShowcasePublication.h"

#include "features/studio/PackageName.h"
#include "features/studio/StudioFolders.h"
#include "features/viewer/TourStopImage.h"

#include "session/Compressor.h"
#include "session/Engine.h"
#include "session/FileSystem.h"
#include "session/Network.h"
#include "session/NetworkingError.h"
#include "session/Uploader.h"

#include "platform/image/ImageEncoder.h"
#include "platform/runtime/BulkWork.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/runtime/MainThread.h"
#include "scene/Spatial.h"
#include "ui-kit/FoundationExtensions.h"

#include <QFileInfo>

#include <utility>

namespace {

constexpr double jpegQuality = 0.8;
// Applies to the featured image and the photos of the create road only; tour snapshots and
// pictures of an edit keep their size.
constexpr double uploadSquareSide = 1080;

// The creating flag is tested first, so a new showcase takes the create road whatever its model
// data holds. For an edit, a chosen obj file is what marks the model as new.
ShowcasePublication::Road roadOf(const ShowcasePublication::Draft &draft)
{
    if (draft.creating)
        return ShowcasePublication::Road::create;
    return draft.modelData.obj ? ShowcasePublication::Road::editWithNewModel
                               : ShowcasePublication::Road::editKeepingModel;
}

// QFileInfo follows links, so a link to a readable file passes while a folder does not.
bool readableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

} // namespace

// Members are initialized in the order the class declares them, and road_ stands before
// modelData_. roadOf() therefore still sees the draft's model data before it is moved away;
// declaring road_ after modelData_ would break that.
ShowcasePublication::ShowcasePublication(Draft draft)
    : network_(draft.network), engine_(draft.engine), spatial_(draft.spatial), road_(roadOf(draft)),
      record_(std::move(draft.record)), pdfFile_(std::move(draft.pdfFile)), images_(std::move(draft.images)),
      featuredImage_(std::move(draft.featuredImage)), modelData_(std::move(draft.modelData))
{
    if (spatial_) {
        // Kept apart from tour_ because an absent tour and an empty one both give an empty vector,
        // yet only the absent one makes start() refuse.
        hasTour_ = spatial_->tour().has_value();
        tour_ = spatial_->tour().value_or(std::vector<TourItem>{});
        if (const auto &box = spatial_->boundingBox()) {
            hasBounds_ = true;
            // The sizes are the extents of the box: min.x of -1 and max.x of 3 give a length of 4.
            // Depth is taken along z and height along y.
            record_.micro.length = box->max.x - box->min.x;
            record_.micro.depth = box->max.z - box->min.z;
            record_.micro.height = box->max.y - box->min.y;
        }
    }
    // Reads the members, not the draft, whose record and model data have been moved from by now.
    // The name is the prefix of every uploaded file's name.
    packageName_ = studio::packageName(QString::fromStdString(record_.micro.title), modelData_.localID);
}

ShowcasePublication::~ShowcasePublication()
{
    // Deleting the publication in mid-run skips end(), so the compression entry is taken down
    // here, without a finished() signal.
    if (!ended_ && compressor_ && network_)
        network_->setCompressors(std::nullopt);
}

void ShowcasePublication::start()
{
    if (!network_)
        return end(false);
    // Asked on every road, also when an edit keeps its model: the sizes and the tour in the record
    // come from the scene.
    if (!hasBounds_ || !hasTour_)
        return fail(QStringLiteral("Please add the model to the scene before publishing."));
    if (pdfFile_ && !readableFile(*pdfFile_))
        return fail(
            QStringLiteral("Could not read the PDF %1. Please choose it again.").arg(QFileInfo(*pdfFile_).fileName()));
    // The snapshots are encoded while the model is compressed.
    encodeSnapshots();
    // When the model is kept, nothing is packaged and the encoded snapshots alone release the
    // first batch.
    if (road_ != Road::editKeepingModel)
        packageModel();
}

void ShowcasePublication::packageModel()
{
    const QString folder = studio::workFolder();
    if (const QString error = createDirectoryIfMissing(folder); !error.isEmpty()) {
        consoleLine(error);
        return fail(QStringLiteral("Could not create the studio work folder."));
    }
    QPointer<ShowcasePublication> self(this);
    try {
        compressor_ = modelData_.packageModel(folder, packageName_, tour_, [self](const QString &package) {
            if (self && !self->ended_)
                self->uploadPackage(package);
        });
    } catch (const std::exception &e) {
        // The exception's text goes to the console only; the user gets the general message from
        // fail().
        consoleLine(QString::fromUtf8(e.what()));
        return fail(QStringLiteral("Could not package the model."));
    }
    connect(compressor_.get(), &Compressor::failed, this,
            [this] { fail(QStringLiteral("Could not compress the model.")); });
    network_->setCompressors(Network::Compressors{{compressor_}});
}

void ShowcasePublication::uploadPackage(const QString &packagePath)
{
    if (!network_)
        return end(false);
    if (!readableFile(packagePath))
        return fail(QStringLiteral("Could not get upload data"));
    // A set modelJob_ is also the sign that the package is written, which
    // startFirstBatchWhenReady() waits for.
    modelJob_ = makeJob(MediaType::spatialModel, packageName_ + QStringLiteral("-model"),
                        UploadSource::file(packagePath), QStringLiteral("Spatial Model"), std::nullopt);
    startFirstBatchWhenReady();
}

void ShowcasePublication::encodeSnapshots()
{
    std::vector<QImage> snapshots;
    // The two lists grow in step. With snapshots on stops 0 and 2 only, snapshotStops_ is {0, 2},
    // and the second encoded body belongs to stop 2. The cast gives null for a stop without a
    // local image or with another kind of image.
    for (std::size_t i = 0; i < tour_.size(); ++i)
        if (const auto *image = dynamic_cast<const TourStopImage *>(tour_[i].localImage.get())) {
            snapshots.push_back(image->image());
            snapshotStops_.push_back(i);
        }
    // A tour without snapshots takes this path too: snapshotBodies_ then holds an empty list,
    // which counts as ready, unlike an unset one.
    encode(std::move(snapshots), false, [this](std::vector<QByteArray> bodies) {
        snapshotBodies_ = std::move(bodies);
        startFirstBatchWhenReady();
    });
}

void ShowcasePublication::startFirstBatchWhenReady()
{
    const bool packaged = road_ == Road::editKeepingModel || modelJob_;
    // With a new model this is called once by the encoder and once by the packager, in either
    // order. The first call returns here and the second one starts the batch.
    if (!snapshotBodies_ || !packaged || ended_)
        return;
    // Sized to the whole tour, not to the snapshots, so that applyStopAddresses() can use the same
    // index for both lists.
    stopJobs_.assign(tour_.size(), nullptr);
    Jobs batch;
    if (modelJob_)
        batch.push_back(modelJob_);
    for (std::size_t k = 0; k < snapshotStops_.size(); ++k) {
        // A snapshot that could not be encoded uploads nothing; its stop keeps its address.
        QByteArray &body = (*snapshotBodies_)[k];
        if (body.isEmpty())
            continue;
        const std::size_t i = snapshotStops_[k];
        // The static cast relies on encodeSnapshots(), which listed only stops that passed the
        // dynamic cast; the local images must not be changed in between.
        const auto *image = static_cast<const TourStopImage *>(tour_[i].localImage.get());
        // The file is numbered by stop, not by snapshot, so the snapshot of stop 2 ends in
        // "-tour2" even if stop 1 has none.
        stopJobs_[i] = makeJob(MediaType::render, packageName_ + QStringLiteral("-tour") + QString::number(i),
                               UploadSource::bytes(std::move(body)),
                               QString::fromStdString(tour_[i].title) + QStringLiteral(" Tour Item"), image->image());
        batch.push_back(stopJobs_[i]);
    }
    if (pdfFile_) {
        pdfJob_ = makeJob(MediaType::pdf, packageName_ + QStringLiteral("-pdf"), UploadSource::file(*pdfFile_),
                          QStringLiteral("Floor Plan"), std::nullopt);
        batch.push_back(pdfJob_);
    }
    startBatch(std::move(batch),
               modelJob_ ? &ShowcasePublication::modelBatchFinished : &ShowcasePublication::tourBatchFinished);
}

void ShowcasePublication::modelBatchFinished(Jobs finished)
{
    if (!complete(finished))
        return;
    // Only the model's address is required here. A missing PDF or stop address leaves the earlier
    // value in place.
    if (!modelJob_->completedURL())
        return fail(QStringLiteral("Could not get uploaded model."));
    applyFloorPlan();
    // Has to come before tour_ is copied into the record, or the post would carry the old stop
    // addresses.
    applyStopAddresses();
    record_.micro.modelURL = modelJob_->completedURL()->toStdString();
    record_.tour = tour_;
    uploadFeaturedImage();
}

void ShowcasePublication::tourBatchFinished(Jobs finished)
{
    if (!complete(finished))
        return;
    applyFloorPlan();
    applyStopAddresses();
    record_.tour = tour_;
    uploadFeaturedImage();
}

void ShowcasePublication::applyFloorPlan()
{
    if (pdfJob_ && pdfJob_->completedURL())
        record_.micro.pdfURL = pdfJob_->completedURL()->toStdString();
}

void ShowcasePublication::applyStopAddresses()
{
    for (std::size_t i = 0; i < tour_.size(); ++i)
        if (stopJobs_[i] && stopJobs_[i]->completedURL())
            tour_[i].imageURL = stopJobs_[i]->completedURL()->toStdString();
}

void ShowcasePublication::uploadFeaturedImage()
{
    // Without a new featured image the record keeps the address it has.
    if (!featuredImage_)
        return uploadPhotos();
    encode({*featuredImage_}, road_ == Road::create, [this](std::vector<QByteArray> bodies) {
        if (bodies.front().isEmpty())
            return fail(QStringLiteral("Could not encode the featured image."));
        const QString task = road_ == Road::editKeepingModel ? QStringLiteral("Featured Image")
                                                             : QStringLiteral("featured image");
        startBatch({makeJob(MediaType::render, packageName_ + QStringLiteral("featuredImage"),
                            UploadSource::bytes(std::move(bodies.front())), task, featuredImage_)},
                   &ShowcasePublication::featuredBatchFinished);
    });
}

void ShowcasePublication::featuredBatchFinished(Jobs finished)
{
    if (!complete(finished))
        return;
    // complete() has just confirmed that the one job sent came back, so front() exists. Without an
    // address the record keeps its earlier one and the chain goes on.
    if (const auto &url = finished.front()->completedURL())
        record_.micro.featuredImageURL = url->toStdString();
    uploadPhotos();
}

void ShowcasePublication::uploadPhotos()
{
    // No photo list at all leaves the record's addresses untouched. An empty list still goes
    // through a batch and, on the create road, ends in an empty address list.
    if (!images_)
        return post();
    encode(*images_, road_ == Road::create, [this](std::vector<QByteArray> bodies) {
        photoJobs_.clear();
        const QString count = QString::number(bodies.size());
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // One photo that cannot be encoded stops the publication before any photo is uploaded,
            // as the batch starts after the loop.
            if (bodies[i].isEmpty())
                return fail(QStringLiteral("Could not encode photo %1.").arg(i + 1));
            photoJobs_.push_back(makeJob(MediaType::render, packageName_ + QString::number(i),
                                         UploadSource::bytes(std::move(bodies[i])),
                                         QStringLiteral("image %1/%2").arg(i + 1).arg(count), (*images_)[i]));
        }
        // Passed as a copy, because photoBatchFinished() reads photoJobs_ to restore the order.
        startBatch(photoJobs_, &ShowcasePublication::photoBatchFinished);
    });
}

void ShowcasePublication::photoBatchFinished(Jobs finished)
{
    if (!complete(finished))
        return;
    // The addresses follow the photos' order, not the order the uploads finished in.
    std::vector<std::string> urls;
    for (const auto &job : photoJobs_) {
        if (!job->completedURL())
            return fail(QStringLiteral("Could not get uploaded image."));
        urls.push_back(job->completedURL()->toStdString());
    }
    // An edit uploads only the photos taken in this studio: they join those the showcase has.
    std::vector<std::string> &imageURLs = record_.micro.imageURLs;
    // With two addresses in the record and three new photos, an edit posts five, the old ones
    // first, while the create road posts just the three.
    if (road_ == Road::create)
        imageURLs = std::move(urls);
    else
        imageURLs.insert(imageURLs.end(), urls.begin(), urls.end());
    post();
}

void ShowcasePublication::post()
{
    if (!network_)
        return end(false);
    consoleLine(QStringLiteral("Posting showcase \"%1\" with %2 photos and %3 tour stops")
                    .arg(QString::fromStdString(record_.micro.title))
                    .arg(record_.micro.imageURLs.size())
                    .arg(record_.tour.size()));
    QPointer<ShowcasePublication> self(this);
    network_->postShowcase(record_, [self](bool posted) {
        if (!self)
            return;
        if (posted) {
            // The scene's tour is replaced only after the post succeeded, so a failed publication
            // leaves it as it was.
            if (self->spatial_)
                self->spatial_->setTour(self->tour_);
            Q_EMIT self->posted(self->record_);
        }
        self->end(posted);
    });
}

void ShowcasePublication::encode(std::vector<QImage> pictures, bool squared,
                                 std::function<void(std::vector<QByteArray>)> next)
{
    // Only carried through the worker; it is looked at again on the main thread. The continuations
    // capture a bare this, so next may run only after the check on self.
    QPointer<ShowcasePublication> self(this);
    bulkwork::start([self, pictures = std::move(pictures), squared, next = std::move(next)]() mutable {
        // There is one body per picture, in the same order. The callers rely on that to match them
        // by index and treat an empty body as a failed encoding.
        std::vector<QByteArray> bodies;
        bodies.reserve(pictures.size());
        for (const QImage &picture : pictures)
            bodies.push_back(imaging::ImageEncoder::jpeg(
                squared ? kit::resizedToSquare(picture, uploadSquareSide) : picture, jpegQuality));
        mainthread::post([self, bodies = std::move(bodies), next = std::move(next)]() mutable {
            if (!self)
                return;
            if (!self->ended_ && self->network_)
                next(std::move(bodies));
            else
                self->end(false);
        });
    });
}

// Dereferences network_ unchecked. The callers run right after uploadPackage() or encode() has
// found it set.
std::shared_ptr<Uploader> ShowcasePublication::makeJob(MediaType type, const QString &filename, UploadSource source,
                                                       const QString &taskName, std::optional<QImage> image) const
{
    return std::make_shared<Uploader>(type, filename, record_.micro.business.id, std::move(source),
                                      QStringLiteral("PUT"), QStringLiteral("public-read"), taskName, std::move(image),
                                      *network_);
}

void ShowcasePublication::startBatch(Jobs jobs, Continuation continuation)
{
    if (!network_)
        return end(false);
    // Has to be read before the jobs are moved away. One number is enough because batches never
    // overlap.
    batchSize_ = jobs.size();
    QPointer<ShowcasePublication> self(this);
    network_->startUploads<Uploader>(std::move(jobs), [self, continuation](Jobs finished) {
        if (self && !self->ended_)
            (self.data()->*continuation)(std::move(finished));
    });
}

bool ShowcasePublication::complete(const Jobs &finished)
{
    // Compares counts only: four jobs sent and three returned means that one failed.
    if (finished.size() == batchSize_)
        return true;
    // The upload layer has shown the failure of the missing job.
    end(false);
    return false;
}

void ShowcasePublication::fail(const QString &message)
{
    // Keeps a failure that arrives after the end, such as one from the compressor, from being
    // shown.
    if (ended_)
        return;
    if (engine_)
        engine_->notify(networkingError(message));
    end(false);
}

void ShowcasePublication::end(bool posted)
{
    if (ended_)
        return;
    // Set before the signal, so a slot that deletes the publication or causes another failure
    // finds it already ended.
    ended_ = true;
    if (compressor_ && network_)
        network_->setCompressors(std::nullopt);
    Q_EMIT finished(posted);
}

#include "moc_ShowcasePublication.cpp"
