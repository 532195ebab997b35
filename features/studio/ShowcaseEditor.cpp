/*
 * Holds the draft of one showcase, its record, photos, model files and current step, and carries
 * it into the shared scene. Most setters store a value and emit changed(), which the studio's
 * views answer by refreshing. Picked model files are copied into one folder by import jobs,
 * addModelToScene() hands that folder to the scene, and publish() gathers the whole draft into a
 * publication. leaveScene() and returnToScene() work as a pair: while leftScene_ is set, the scene
 * belongs to another page and a record that arrives must not touch it.
 */
#include "features/studio/ShowcaseEditor.h"

#include "features/studio/ModelFileImport.h"
#include "features/studio/ShowcasePublication.h"
#include "features/viewer/TourStopImage.h"

#include "session/Engine.h"
#include "session/Network.h"

#include "platform/runtime/ConsoleLog.h"
#include "scene/Spatial.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

using E = SpatialEventBridge;

const QString studioHeadline = QStringLiteral("Showcase Studio");

Showcase::Global newShowcase(const Business::Micro &business)
{
    Showcase::Global showcase;
    showcase.business = business;
    showcase.micro.business = business;
    showcase.micro.published = true;
    return showcase;
}

} // namespace

QString ShowcaseEditor::title(Mode mode)
{
    switch (mode) {
    case Mode::spatial:
        return QStringLiteral("Spatial");
    case Mode::tour:
        return QStringLiteral("Tour");
    case Mode::photos:
        return QStringLiteral("Photos");
    case Mode::pdf:
        return QStringLiteral("PDF");
    case Mode::metadata:
        return QStringLiteral("Metadata");
    case Mode::geospatial:
        return QStringLiteral("Geospatial");
    case Mode::publish:
        return QStringLiteral("Publish");
    }
    return {};
}

ShowcaseEditor::ShowcaseEditor(EditMode editMode, Engine &engine, Network &network, QObject *parent)
    : QObject(parent), editMode_(std::move(editMode)), network_(&network), engine_(&engine), spatial_(engine.spatial())
{
    // Connected before loading, because a new showcase gets its record within loadShowcase()
    // itself. Changes of the record reach the editor's listeners through this relay.
    connect(showcase_.get(), &NetworkLoaderBase::changed, this, &ShowcaseEditor::changed);
    loadShowcase();
}

// Defined here because the import and publication jobs are held by unique_ptr, whose deletion
// needs the complete types included above.
ShowcaseEditor::~ShowcaseEditor() = default;

Network *ShowcaseEditor::network() const
{
    return network_;
}
Engine *ShowcaseEditor::engine() const
{
    return engine_;
}
Spatial *ShowcaseEditor::spatial() const
{
    return spatial_;
}

// A new showcase is set up at once, on a cleared scene. An existing one switches to the tour step
// and gets its record, tour and model when the request answers; without a network or a valid URL
// it returns before any record is set.
void ShowcaseEditor::loadShowcase()
{
    if (const auto *create = std::get_if<Create>(&editMode_)) {
        // Nothing of a showcase viewed before may be measured or packaged with the new one.
        if (spatial_) {
            spatial_->event().send(E::RemoveModel{});
            spatial_->setBoundingBox(std::nullopt);
            // An empty tour rather than none: the tour step hides its list when there is no tour.
            spatial_->setTour(std::vector<TourItem>{});
        }
        setMode(Mode::spatial);
        setShowcase(newShowcase(create->fromBusiness));
        return;
    }
    const Uuid id = std::get<Edit>(editMode_).showcaseID;
    if (!network_)
        return;
    const std::optional<QUrl> url = network_->serviceURL(
        QStringLiteral("/showcase/") + QString::fromStdString(id.string()), {});
    if (!url)
        return;
    setMode(Mode::tour);
    // The answer may come after the editor is gone, so the callback holds a guarded pointer
    // instead of this.
    QPointer<ShowcaseEditor> self(this);
    network_->jsonDataTask<Showcase::Global>(*url, network_->token(), QStringLiteral("GET"), std::nullopt,
                                             [self](Showcase::Global record) {
                                                 if (!self)
                                                     return;
                                                 self->modelData_.validated = true;
                                                 // Away, the scene is another page's: the model and tour wait for
                                                 // the studio's return.
                                                 if (self->leftScene_) {
                                                     // Replaces the tour kept by leaveScene(), so that
                                                     // returnToScene() puts the loaded one in the scene.
                                                     // It has to be read before the record is moved from.
                                                     self->leftScene_->tour = record.tour;
                                                     self->setShowcase(std::move(record));
                                                     return;
                                                 }
                                                 if (self->spatial_)
                                                     self->spatial_->setTour(record.tour);
                                                 self->setShowcase(std::move(record));
                                                 // Must follow setShowcase(), since the model's URL
                                                 // is read from the stored record.
                                                 self->loadOwnModel();
                                             });
}

// Puts this showcase's model into the scene, either when the record arrives or on the return to
// the page. An existing showcase loads from its record's URL, a new one from its local folder.
void ShowcaseEditor::loadOwnModel()
{
    if (!isCreating()) {
        if (!network_ || !showcase())
            return;
        if (const QUrl model(QString::fromStdString(showcase()->micro.modelURL)); model.isValid() && !model.isEmpty())
            network_->loadRemoteModel(model);
        return;
    }
    ModelHandOff *model = spatial_ ? spatial_->model() : nullptr;
    // Goes by what was last added to the scene, not by the current selection: files that were
    // picked but not added do not appear on return.
    if (!model || !addedModelData_ || !addedModelData_->modelFolder)
        return;
    // The folder was converted when it was added; its units come back as the ground-plane card last set them.
    spatial_->setLoading(true);
    // Subscribed before the load starts, so that its event cannot be missed. It serves one load
    // only and cancels itself at the first added model.
    returningModel_ = spatial_->event().subscribe([this](const SpatialEventBridge &value) {
        if (!value.as<E::AddedModel>())
            return;
        returningModel_.cancel();
        if (spatial_ && modelData_.meta.units != ModelUnit::meters)
            spatial_->event().send(E::SetModelUnits{modelData_.meta.units});
    });
    model->loadModelDirectory(*addedModelData_->modelFolder, {});
}

// Called before the scene is given up, while it still holds the studio's tour. A second call
// without a return between them would replace the kept tour with whatever the scene holds by then.
void ShowcaseEditor::leaveScene()
{
    // Otherwise a model that another page loads would be given this showcase's units.
    returningModel_.cancel();
    leftScene_ = LeftScene{spatial_ ? spatial_->tour() : std::nullopt};
}

void ShowcaseEditor::returnToScene()
{
    // Does nothing unless the scene was left, so the page's first showing passes through here
    // without effect.
    if (!leftScene_)
        return;
    const LeftScene left = std::move(*leftScene_);
    // Cleared before the scene is touched, so that anything reacting to the new tour finds the
    // editor back in place. If the record is still on its way, loadOwnModel() has nothing to load
    // yet, and the answer's callback then fills the scene itself.
    leftScene_.reset();
    if (!spatial_)
        return;
    spatial_->setTour(left.tour);
    loadOwnModel();
    syncSpatialWithMode();
}

// No changed() here: the loader's own signal is relayed by the connection made in the constructor.
void ShowcaseEditor::setShowcase(std::optional<Showcase::Global> showcase)
{
    showcase_->setValue(std::move(showcase));
}

// Only stores the units; the scene is not told from here. loadOwnModel() reads them when the model
// comes back.
void ShowcaseEditor::setModelUnits(ModelUnit units)
{
    modelData_.meta.units = units;
    Q_EMIT changed();
}

void ShowcaseEditor::setGroundPlaneOffset(double offset)
{
    modelData_.meta.originOffset.y = offset;
    Q_EMIT changed();
}

void ShowcaseEditor::setFeaturedImage(std::optional<QImage> image)
{
    featuredImage_ = std::move(image);
    Q_EMIT changed();
}

// The order lists old indexes in their new sequence and must name each photo exactly once;
// anything else is ignored. With photos A, B, C the order {2, 0, 1} gives C, A, B.
void ShowcaseEditor::reorderPhotos(const std::vector<int> &order)
{
    if (!images_ || order.size() != images_->size())
        return;
    // Sorted, a valid order reads 0, 1, 2 and so on. {0, 0, 2} fails at the second place, where 1
    // is expected. The copy is needed because the order itself is used below.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != int(i))
            return;
    std::vector<QImage> reordered;
    for (int index : order)
        reordered.push_back((*images_)[std::size_t(index)]);
    images_ = std::move(reordered);
    Q_EMIT changed();
}

void ShowcaseEditor::removePhotos(const std::vector<int> &indexes)
{
    if (!images_)
        return;
    std::vector<QImage> kept;
    for (int i = 0; i < int(images_->size()); ++i) {
        const QImage &image = (*images_)[std::size_t(i)];
        if (std::find(indexes.begin(), indexes.end(), i) == indexes.end())
            kept.push_back(image);
        else if (featuredImage_ && featuredImage_->cacheKey() == image.cacheKey())
            featuredImage_.reset();
    }
    images_ = std::move(kept);
    Q_EMIT changed();
}

void ShowcaseEditor::clearSnapshotImage()
{
    snapshotImage_.reset();
    Q_EMIT changed();
}

void ShowcaseEditor::setPdfFileURL(std::optional<QString> path)
{
    pdfFileURL_ = std::move(path);
    Q_EMIT changed();
}

void ShowcaseEditor::setMode(Mode mode)
{
    mode_ = mode;
    // Before changed(), so that listeners find the scene already in step with the new mode.
    syncSpatialWithMode();
    Q_EMIT changed();
}

void ShowcaseEditor::syncSpatialWithMode()
{
    if (!spatial_)
        return;
    switch (mode_) {
    case Mode::metadata:
    case Mode::publish:
        spatial_->setMode(Spatial::Mode::showcase);
        spatial_->setDrawerMode(BottomSheetMode::tall);
        break;
    case Mode::tour:
        // Without a record the scene keeps its mode; returnToScene() runs this again.
        if (showcase())
            spatial_->setMode(Spatial::Mode::tour);
        break;
    // These steps have no scene mode of their own and leave the scene and its drawer as the step
    // before set them.
    case Mode::spatial:
    case Mode::photos:
    case Mode::pdf:
    case Mode::geospatial:
        break;
    }
}

// Tells whether a step is complete, with a text for it. The text comes back even when the step is
// complete, so the flag has to be read first. The PDF and map steps are optional and pass at once.
ShowcaseEditor::StepStatus ShowcaseEditor::stepStatus(Mode step) const
{
    if (!spatial_)
        return {false, QStringLiteral("Error occurred: Spatial Engine Not Initialized")};
    if (!showcase())
        return {false, QStringLiteral("Error occurred: Showcase Not Initialized")};
    const Showcase::Micro &micro = showcase()->micro;
    switch (step) {
    case Mode::spatial: {
        // Bounds are reported when a model has been read, so their presence together with no load
        // in progress stands for a model in the scene. A new showcase needs its picked files as
        // well.
        const bool inScene = !spatial_->loading() && spatial_->boundingBox().has_value();
        return {inScene && (!isCreating() || modelData_.hasAllFiles()),
                QStringLiteral("Please import a spatial model before proceeding")};
    }
    case Mode::tour:
        return {spatial_->tour() && !spatial_->tour()->empty(),
                QStringLiteral("Please create at least one tour item before proceeding")};
    case Mode::photos:
        // Photos added in this session count first. With none, or with all of them removed again,
        // the pictures already in the record decide.
        return {images_ && !images_->empty() ? true : !micro.imageURLs.empty(),
                QStringLiteral("Please add at least one photo before proceeding")};
    case Mode::pdf:
        return {true, QStringLiteral("A PDF is a great way to add spatial context to your showcase, but is optional.")};
    case Mode::metadata: {
        // The checks run in a fixed order and stop at the first missing value, so the text asks
        // for one number at a time.
        const QString ask = QStringLiteral("Please input the number of ");
        if (!micro.beds)
            return {false, ask + QStringLiteral("beds")};
        if (!micro.baths)
            return {false, ask + QStringLiteral("Bathrooms")};
        if (!micro.floors)
            return {false, ask + QStringLiteral("Floors")};
        if (!micro.garages)
            return {false, ask + QStringLiteral("Garages")};
        return {micro.sqft.has_value(), ask + QStringLiteral("Square Feet")};
    }
    case Mode::geospatial:
        return {true, QStringLiteral("A map pin is a great way to give your showcase visibility in the geospatial "
                                     "realm, but optional.")};
    case Mode::publish:
        return {true, QStringLiteral("Ready to publish")};
    }
    return {};
}

// Compares the three picked paths only, so a change of units or ground offset does not count as a
// new model. It is also true before anything was added, which is why canAddModel() tests
// addedModelData_ separately.
bool ShowcaseEditor::addedModelMatchesSelection() const
{
    return !addedModelData_
           || (addedModelData_->obj == modelData_.obj && addedModelData_->mtl == modelData_.mtl
               && addedModelData_->texturesFolder == modelData_.texturesFolder);
}

bool ShowcaseEditor::canAddModel() const
{
    // Offering the files added last again would load the same model twice.
    const bool sameAsAdded = addedModelData_ && addedModelMatchesSelection();
    return modelData_.hasAllFiles() && !importing() && spatial_ && !spatial_->loading() && !sameAsAdded;
}

std::optional<QString> &ShowcaseEditor::field(ImportTarget target)
{
    switch (target) {
    case ImportTarget::obj:
        return modelData_.obj;
    case ImportTarget::mtl:
        return modelData_.mtl;
    case ImportTarget::texturesFolder:
        return modelData_.texturesFolder;
    }
    return modelData_.obj;
}

// Each target has its own slot, so the three kinds can be copied at the same time, but a second
// pick for a target is ignored while its copy runs. Only the first picked item is used.
void ShowcaseEditor::importModelFile(const QList<QUrl> &picked, ImportTarget target)
{
    std::unique_ptr<ModelFileImport> &running = imports_[std::size_t(target)];
    if (picked.isEmpty() || running)
        return;
    if (engine_)
        engine_->setFilePicker(FilePickerEvent::none());
    const QString source = picked.first().toLocalFile();
    // toLocalFile() gives an empty string for a URL that is not a file.
    if (source.isEmpty()) {
        notify(QStringLiteral("Could not import %1: Only local files can be imported.").arg(picked.first().fileName()));
        return;
    }
    // Both folders are set once and then kept, so files picked one after another end up side by
    // side in the same model folder.
    if (!modelData_.parentFolder)
        modelData_.parentFolder = studio::importParentFolder(modelData_.localID);
    if (!modelData_.modelFolder)
        modelData_.modelFolder = studio::importModelFolder(modelData_.localID);
    // Keeps the file's own name: house.obj picked from any folder becomes house.obj in the model
    // folder.
    const QString destination = QDir(*modelData_.modelFolder).filePath(QFileInfo(source).fileName());
    // The earlier selection's copy must not be packaged with the new one.
    running = std::make_unique<ModelFileImport>(source, destination, field(target));
    // The copy is already running, but its outcome is posted to the main thread, so on that thread
    // this connection is made before the outcome can be delivered.
    connect(running.get(), &ModelFileImport::finished, this,
            [this, target](const std::optional<studio::CopyFailure> &failure) { finishImport(target, failure); });
    Q_EMIT changed();
}

bool ShowcaseEditor::importing() const
{
    return std::any_of(imports_.begin(), imports_.end(), [](const auto &job) { return job != nullptr; });
}

// Success stores the new path and a failure clears the selection, because the job has then removed
// the earlier copy too. A cancelled copy leaves the earlier file and its selection as they were.
void ShowcaseEditor::finishImport(ImportTarget target, const std::optional<studio::CopyFailure> &failure)
{
    // The job is still on the stack that reported.
    ModelFileImport *job = imports_[std::size_t(target)].release();
    job->deleteLater();
    std::optional<QString> &stored = field(target);
    if (!failure) {
        stored = job->destination();
    } else if (!failure->cancelled) {
        consoleLine(failure->message);
        stored.reset();
        notify(QStringLiteral("Could not import %1: %2").arg(QFileInfo(job->source()).fileName(), failure->message));
    }
    Q_EMIT changed();
}

void ShowcaseEditor::addModelToScene()
{
    if (!spatial_)
        return;
    // Remembers what was added: canAddModel() compares later selections with it, and
    // loadOwnModel() takes its folder when the page is shown again.
    addedModelData_ = modelData_;
    spatial_->setLoading(true);
    ModelHandOff *model = spatial_->model();
    if (model && modelData_.modelFolder) {
        // The module converts and reads the files on its worker threads and reports the bounds when done.
        model->convertModel(*modelData_.modelFolder, {});
    } else {
        spatial_->setLoading(false);
        notify(QStringLiteral("The model could not be added to the scene."));
    }
    // Stops recorded before this model was added are dropped with it.
    spatial_->setTour(std::vector<TourItem>{});
    Q_EMIT changed();
}

// Works in two linked requests: the snapshot comes first, and only its answer asks for the tour
// item. A null snapshot ends the chain, so no stop is made without a picture. The editor may be
// gone by either answer, so both check for it.
void ShowcaseEditor::addTourItem(const QString &title)
{
    consoleLine(QStringLiteral("Editor adding tour item"));
    if (!spatial_)
        return;
    QPointer<ShowcaseEditor> self(this);
    spatial_->event().send(E::TakeSnapshot{[self, title](const QImage &image) {
        if (!self || image.isNull())
            return;
        consoleLine(QStringLiteral("Received snapshot"));
        self->snapshotImage_ = image;
        // The snapshot becomes one of the showcase's photos as well, and stays one even if no tour
        // item comes back.
        self->appendImage(image);
        if (!self->spatial_)
            return;
        self->spatial_->event().send(E::AddTourItem{title, [self, image](const std::optional<TourItem> &made) {
                                                        if (!self || !made || !self->spatial_)
                                                            return;
                                                        consoleLine(QStringLiteral("Got tour item completion "));
                                                        TourItem stop = *made;
                                                        // Lets the tour list draw the stop from memory while
                                                        // it has no image URL.
                                                        stop.localImage = std::make_shared<TourStopImage>(image);
                                                        // The tour is read when the answer arrives, not when
                                                        // the request is made, so stops added, moved or
                                                        // deleted in between are respected.
                                                        std::vector<TourItem> tour = self->spatial_->tour().value_or(
                                                            std::vector<TourItem>{});
                                                        tour.push_back(std::move(stop));
                                                        self->spatial_->setTour(std::move(tour));
                                                    }});
    }});
}

void ShowcaseEditor::addPhoto(const QImage &image)
{
    if (!image.isNull())
        appendImage(image);
}

void ShowcaseEditor::appendImage(const QImage &image)
{
    if (!images_)
        images_.emplace();
    images_->push_back(image);
    // Before changed(), so that listeners see the photo and a possible new featured image
    // together.
    offerAsFeatured(image);
    Q_EMIT changed();
}

// Takes the photo only if none is featured yet and the record names no featured image either. The
// first photo of a new showcase is therefore featured, and later ones do not replace it.
void ShowcaseEditor::offerAsFeatured(const QImage &image)
{
    if (!featuredImage_ && (!showcase() || !showcase()->micro.featuredImageURL))
        featuredImage_ = image;
}

void ShowcaseEditor::notify(const QString &message)
{
    if (engine_)
        engine_->notify(NotificationItem{studioHeadline,
                                         message,
                                         QStringLiteral("exclamationmark.triangle.fill"),
                                         std::nullopt,
                                         NotificationItem::NotificationType::error,
                                         {}});
}

void ShowcaseEditor::publish()
{
    // One publication at a time: the pointer stays set until finishPublication() clears it.
    if (publication_ || !showcase() || !network_)
        return;
    publication_ = std::make_unique<ShowcasePublication>(ShowcasePublication::Draft{
        network_, engine_, spatial_, isCreating(), *showcase(), pdfFileURL_, images_, featuredImage_, modelData_});
    connect(publication_.get(), &ShowcasePublication::posted, this,
            [this](const Showcase::Global &record) { setShowcase(record); });
    connect(publication_.get(), &ShowcasePublication::finished, this, &ShowcaseEditor::finishPublication);
    Q_EMIT changed();
    // Started last, so that a result reported from within start() already finds both connections.
    publication_->start();
}

void ShowcaseEditor::finishPublication(bool posted)
{
    // The publication may still be on the stack that reported.
    if (publication_)
        publication_.release()->deleteLater();
    Q_EMIT changed();
    Q_EMIT publicationFinished(posted);
}

#include "moc_ShowcaseEditor.cpp"
