#pragma once

#include "session/ModelData.h"

#include "records/MediaType.h"
#include "records/Showcase.h"

#include "service/media/UploadSource.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Compressor;
class Engine;
class Network;
class Spatial;
class Uploader;

// One publication of the studio: packages a new model, uploads every file in batches that start one after the
// other (model or tour, featured image, photos), then posts the record. What it sends is captured from the studio's
// draft and the scene hub when it starts; the hub's tour takes the uploaded addresses, and posted() hands the record
// with them back, only once the post succeeded. Any failure is shown once, stops the chain before the post and clears the compression row.
// Lives on the main thread; pictures are encoded on worker threads.
class ShowcasePublication : public QObject {
    Q_OBJECT
public:
    enum class Road { create, editWithNewModel, editKeepingModel };

    // What the studio publishes.
    struct Draft {
        QPointer<Network> network;
        QPointer<Engine> engine;
        QPointer<Spatial> spatial;
        bool creating = false;
        Showcase::Global record;
        std::optional<QString> pdfFile;
        std::optional<std::vector<QImage>> images;
        std::optional<QImage> featuredImage;
        ModelData modelData;
    };

    explicit ShowcasePublication(Draft draft);
    ~ShowcasePublication() override;

    Road road() const { return road_; }
    void start();

Q_SIGNALS:
    // The post succeeded: the record as posted, with the uploaded addresses. Comes just before finished(true).
    void posted(const Showcase::Global &record);
    // Emitted once: after the post (true) or after a failure was shown (false).
    void finished(bool posted);

private:
    using Jobs = std::vector<std::shared_ptr<Uploader>>;
    using Continuation = void (ShowcasePublication::*)(Jobs finished);

    void packageModel();
    void uploadPackage(const QString &packagePath);
    void startTourBatch();
    void modelBatchFinished(Jobs finished);
    void tourBatchFinished(Jobs finished);
    void uploadFeaturedImage();
    void featuredBatchFinished(Jobs finished);
    void uploadPhotos();
    void photoBatchFinished(Jobs finished);
    void post();

    // Encodes the stops' snapshots on a worker while the model is packaged.
    void encodeSnapshots();
    // Starts the model (or tour) batch once the snapshots are encoded and the package, if any, is written.
    void startFirstBatchWhenReady();
    // Encodes the pictures (squared on the create road) on a worker, then hands the JPEG bodies back here.
    void encode(std::vector<QImage> pictures, bool squared, std::function<void(std::vector<QByteArray>)> next);
    std::shared_ptr<Uploader> makeJob(MediaType type, const QString &filename, UploadSource source,
                                      const QString &taskName, std::optional<QImage> image) const;
    void startBatch(Jobs jobs, Continuation continuation);
    // The batch came back whole; a job that failed was shown by the upload layer.
    bool complete(const Jobs &finished);
    void applyFloorPlan();
    void applyStopAddresses();
    void fail(const QString &message);
    void end(bool posted);

    QPointer<Network> network_;
    QPointer<Engine> engine_;
    QPointer<Spatial> spatial_;
    Road road_;
    Showcase::Global record_;
    std::vector<TourItem> tour_;
    bool hasTour_ = false;
    bool hasBounds_ = false;
    std::optional<QString> pdfFile_;
    std::optional<std::vector<QImage>> images_;
    std::optional<QImage> featuredImage_;
    ModelData modelData_;
    QString packageName_;
    std::shared_ptr<Compressor> compressor_;
    std::shared_ptr<Uploader> modelJob_;
    std::shared_ptr<Uploader> pdfJob_;
    std::vector<std::size_t> snapshotStops_; // the stops with a snapshot, in tour order
    std::optional<std::vector<QByteArray>> snapshotBodies_;
    Jobs stopJobs_; // one per stop; null for a stop without a snapshot to upload
    Jobs photoJobs_;
    std::size_t batchSize_ = 0;
    bool ended_ = false;
};
