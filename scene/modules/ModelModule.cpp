/*
 * Prepares models on the thread pool, shows, rescales and removes them on the main thread, and
 * exports the scene. The three ways in (a folder as it is, a folder to convert, a single OBJ file)
 * meet in load, which runs Prepared::make on the pool and brings the result back to attach, or to
 * drop when a removal came meanwhile. The model on show is found by modelNodeName under the scene
 * root. Watchers, timers and the export's continuation hang on context_, so they end with the
 * module.
 */
#include "scene/modules/ModelModule.h"

#include "scene/modules/FailureNotice.h"
#include "scene/modules/ModelReading.h"
#include "scene/modules/ModelFolderRepair.h"
#include "scene/modules/PackageMeta.h"
#include "scene/modules/SceneContent.h"

#include "scene/SceneDrop.h"
#include "scene/ServedEventCases.h"
#include "scene/Spatial.h"
#include "scene/SpatialEventSubscriptions.h"

#include "platform/runtime/ConsoleLog.h"
#include "platform/runtime/MainThread.h"
#include "platform/scene/Action.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneExport.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/SceneView.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using E = SpatialEventBridge;

} // namespace

// What the pool hands the main thread: the model ready to attach, or why there is none.
struct ModelModule::Prepared {
    QString file; // the OBJ file, else the folder
    PelmoxMeta meta;
    scene::Node::Ptr node;
    // Progress lines are gathered here on the pool; attach replays them through statusEvent_ on
    // the main thread.
    QStringList status;
    QString error;

    // Road::file takes path as the OBJ itself. The other two roads take it as a folder and look
    // for the OBJ inside, and only Road::fresh repairs names first. An error set in the result
    // means there is no node to attach.
    static Prepared make(const QString &path, Road road, std::optional<PelmoxMeta> givenMeta,
                         const ModelReading::Parsed &parsed)
    {
        Prepared out;
        out.file = path;
        const auto status = [&out](const QString &line) {
            consoleLine(line);
            out.status << line;
        };
        if (road != Road::file) {
            const QString prefix = QStringLiteral("Converting model ") + QFileInfo(path).suffix()
                                   + QStringLiteral(" to .pelmoxmodel");
            if (road == Road::fresh) {
                status(prefix);
                const auto repairStatus = [&](const QString &line) { status(prefix + QStringLiteral(": ") + line); };
                if (!ModelFolderRepair::repair(path, repairStatus))
                    return out.failed(QStringLiteral("The folder cannot be listed."));
            }
            const QDir folder(path);
            if (!folder.exists() || !folder.isReadable())
                return out.failed(QStringLiteral("The folder cannot be listed."));
            // Listed after the repair, which may have renamed the file: "my car.obj" is found here
            // as "mycar.obj". The match is case-sensitive, so "CAR.OBJ" does not count, and of
            // "b.obj" and "a.obj" the sorted list gives "a.obj".
            const QStringList objs = folder.entryList({QStringLiteral("*.obj")}, QDir::Files | QDir::CaseSensitive,
                                                      QDir::Name);
            if (objs.isEmpty())
                return out.failed(QStringLiteral("The package holds no OBJ file."));
            out.file = folder.filePath(objs.first());
        }
        status(QStringLiteral("Preparing .pelmoxmodel for GPU"));
        // Meta that came with the request wins; otherwise it is read from the folder holding the
        // OBJ, which on the folder roads is the package itself.
        out.meta = givenMeta ? *givenMeta : readPackageMeta(QFileInfo(out.file).absolutePath(), status);
        status(QStringLiteral("Successfully loaded .pelmoxmodel"));
        ModelReading reading = ModelReading::read(out.file, parsed);
        if (!reading.node)
            return out.failed(std::move(reading.error));
        out.node = std::move(reading.node);
        return out;
    }

    // Moves the whole object out, so the status lines gathered so far travel with the error. The
    // object is spent afterwards and must be returned from at once.
    Prepared failed(QString reason)
    {
        error = std::move(reason);
        return std::move(*this);
    }
};

ModelModule::ModelModule(Scheduler &scheduler, MaterialPostProcessing::GrassFiles grass)
    : scheduler_(scheduler), postProcessing_(std::move(grass))
{
}

ModelModule::~ModelModule()
{
    consoleLine(QStringLiteral("Deinit model"));
}

void ModelModule::setup(scene::render::SceneView *view, Spatial &spatial)
{
    view_ = view;
    spatial_ = &spatial;
    cancellable_.clear();
    cancellable_.insert(spatial_events::sink(spatial.event(), served_cases::model,
                                             [this](const SpatialEventBridge &value) { handle(value); }));
    // Unit changes come through a throttled subscription of their own, apart from the events that
    // handle takes.
    cancellable_.insert(spatial_events::throttledSink(
        spatial.event(), served_cases::modelThrottled,
        [this](const SpatialEventBridge &value) { handleThrottled(value); }, scheduler_));
}

void ModelModule::teardown()
{
    // Stops incoming events only: view_ and spatial_ stay set, and a load already started still
    // comes back to attach or drop.
    cancellable_.clear();
}

void ModelModule::handle(const SpatialEventBridge &value)
{
    if (const auto *add = value.as<E::AddModel>()) {
        addModel(add->url.toLocalFile(), add->meta);
    } else if (value.as<E::AddedModel>()) {
        // attach sends this event after showing a model, so a successful load clears the network's
        // loading state here; fail clears it directly.
        if (SpatialNetwork *network = spatial_ ? spatial_->network() : nullptr)
            network->setLoading(false);
    } else if (value.as<E::RemoveModel>()) {
        removeModel();
    } else if (const auto *exported = value.as<E::Export>()) {
        consoleLine(QStringLiteral("GOT EXPORT"));
        exportScene(exported->url, exported->completion);
    }
}

void ModelModule::handleThrottled(const SpatialEventBridge &value)
{
    const auto *units = value.as<E::SetModelUnits>();
    if (!units)
        return;
    // Read before the rescale, because moveModel later stores a new box. The camera is placed from
    // this earlier one: with max.y 4, min.y -2 and max.z 10 it goes to (0, 5, 11).
    const std::optional<Spatial::BoundingBox> box = spatial_ ? spatial_->boundingBox() : std::nullopt;
    rescaleModel(units->units);
    if (box)
        send(E::SetCamera{PelmoxCameraType::thirdPerson,
                          glm::vec3(0, box->max.y - 0.5f * box->min.y, 1.1f * box->max.z), std::nullopt});
}

void ModelModule::loadModelDirectory(const QString &folder, Failed failed)
{
    // Sent before any work is queued. The matching EndLoading comes from attach, fail or drop,
    // whichever ends the load.
    send(E::BeginLoading{});
    load(folder, Road::cached, std::nullopt, std::move(failed));
}

void ModelModule::convertModel(const QString &folder, Failed failed)
{
    send(E::BeginLoading{});
    load(folder, Road::fresh, std::nullopt, std::move(failed));
}

void ModelModule::addModel(const QString &objFile, const PelmoxMeta &meta)
{
    // No failure callback is passed, so fail has to cope with an empty one.
    load(objFile, Road::file, meta, {});
}

void ModelModule::load(const QString &path, Road road, std::optional<PelmoxMeta> meta, Failed failed)
{
    // Wrapped in a command so that the watcher is created, and removals_ read, on the main thread.
    commands_.run([this, path, road, meta, failed = std::move(failed)] {
        auto *watcher = new QFutureWatcher<Prepared>(&context_);
        // The removal count is noted when the load starts. If it was 2 and removeModel has made it
        // 3 by the time the model is ready, the numbers differ and the model is dropped instead of
        // appearing after the user removed it.
        const auto finished = [this, watcher, removals = removals_, failed] {
            watcher->deleteLater();
            Prepared prepared = watcher->result();
            commands_.run([this, removals, prepared = std::move(prepared), failed]() mutable {
                if (removals == removals_)
                    attach(std::move(prepared), failed);
                else
                    drop();
            });
        };
        QObject::connect(watcher, &QFutureWatcherBase::finished, &context_, finished);
        // The view starts making the mesh's GPU storage while the pool makes the mesh, and the pool
        // starts reading the materials' images, so that the first frame showing the model has them.
        // The pool may outlive the module, so what it posts checks on the main thread that both are
        // still there.
        const ModelReading::Parsed parsed = [context = QPointer<QObject>(&context_),
                                             view = QPointer<scene::render::SceneView>(view_)](
                                                const scene::MeshExtent &extent,
                                                const std::vector<scene::Material::Ptr> &materials) {
            // startReadingImages sits in the capture list, so it runs on the thread that calls
            // parsed; only the body waits for the main thread.
            mainthread::post([context, view, extent, reads = scene::render::Renderer::startReadingImages(materials)] {
                if (context && view) {
                    view->reserveMeshStorage(extent);
                    view->readImagesAhead(reads);
                }
            });
        };
        // Started last, once the finished handler is connected, so that a quick result is not
        // missed.
        watcher->setFuture(QtConcurrent::run(&Prepared::make, path, road, meta, parsed));
    });
}

void ModelModule::attach(Prepared prepared, const Failed &failed)
{
    // Replayed before the error check, so a failed load also shows how far it got.
    for (const QString &line : prepared.status)
        statusEvent_.send(line);
    if (!prepared.error.isEmpty())
        return fail(prepared.file, prepared.error, failed);
    // Checked before removeNow: a load that cannot be shown leaves the current model standing.
    const scene::Node::Ptr root = sceneRoot();
    if (!root)
        return fail(prepared.file, QStringLiteral("There is no scene view to show it in."), failed);
    // Not removeModel, which would raise removals_ and so make other loads still under way drop
    // their models.
    removeNow();
    // The folder roads have sent this once already; for addModel it is the first.
    send(E::BeginLoading{});

    // Measured before the unit scale is set, so height, the box kept in spatial_ and the one in
    // AddedModel are those of the model as read.
    const scene::BoundingBox box = prepared.node->boundingBox();
    const float height = box.max.y - box.min.y;
    prepared.node->setScale(float(scaleFactor(prepared.meta.units)));
    // A wrapper carries the name, position and opacity, while the node inside carries the unit
    // scale. rescaleModel and moveModel rely on this split: one scales the children, the other
    // moves the wrapper.
    auto model = scene::Node::make(modelNodeName);
    model->addChild(prepared.node);
    const PelmoxVector3 &offset = prepared.meta.originOffset;
    const glm::vec3 place(float(offset.x), float(offset.y), float(offset.z));
    // Under a cover nobody would see the entrance: the model stands in its place at once.
    const bool enters = !view_->isCovered();
    // The model starts its own height below its place and rises by the same amount. With place y 1
    // and height 3 it starts at -2 and ends at 1, so the two distances must stay equal.
    if (enters) {
        model->setPosition(place - glm::vec3(0, height, 0));
        model->setOpacity(0);
    } else {
        model->setPosition(place);
    }
    // Its buffers are allocated off this thread while the entrance starts.
    view_->prepareMeshes(prepared.node);
    root->addChild(model);
    if (spatial_)
        spatial_->setBoundingBox(Spatial::BoundingBox{box.min, box.max});

    consoleLine(QStringLiteral("Added model"));
    if (enters) {
        auto rise = scene::Action::moveBy({0, height, 0}, entranceDuration);
        rise->setTimingMode(scene::TimingMode::easeOut);
        auto entrance = scene::Action::group({rise, scene::Action::fadeOpacityTo(1, entranceDuration)});
        entrance->setTimingMode(scene::TimingMode::easeOut);
        model->runAction(entrance);
    }
    // Its hit-test tree is built on the pool once the entrance is over, so that it takes no time and
    // no memory from the first frames; until then the geometry says its tree is not ready.
    const scene::Geometry::Ptr geometry = prepared.node->geometry();
    geometry->expectHitTestTreeInBackground();
    // The timer holds the geometry weakly, so a model removed during its entrance is not kept
    // alive just to build a tree.
    scheduler_.after(std::chrono::round<Scheduler::Duration>(std::chrono::duration<double>(entranceDuration)),
                     &context_, [geometry = std::weak_ptr(geometry)] {
                         if (const scene::Geometry::Ptr held = geometry.lock())
                             held->buildHitTestTreeInBackground();
                     });

    // Loading ends before AddedModel goes out, so its receivers see a model that is already in the
    // scene with its box stored.
    send(E::EndLoading{});
    send(E::AddedModel{box.min, box.max});

    // The node may be gone by then: lock fails when it was freed, and the parent test skips one
    // that was taken out of its model.
    scheduler_.after(postProcessingDelay, &context_, [this, node = std::weak_ptr(prepared.node)] {
        if (const scene::Node::Ptr content = node.lock(); content && content->parent())
            postProcessing_.process(content, &context_);
    });
}

void ModelModule::fail(const QString &file, const QString &reason, const Failed &failed)
{
    consoleLine(QStringLiteral("Could not load the model %1: %2").arg(file, reason));
    if (view_)
        view_->prepareMeshes(nullptr); // frees storage reserved for the model
    send(E::EndLoading{});
    if (spatial_) {
        // No AddedModel follows a failure, so the loading state that handle would clear is cleared
        // here.
        if (SpatialNetwork *network = spatial_->network())
            network->setLoading(false);
        notifyFailure(spatial_, QStringLiteral("Model Error"), file, reason);
    }
    if (failed)
        failed();
}

void ModelModule::removeModel()
{
    commands_.run([this] {
        // Raised inside the command, on the thread where load notes and compares the count; it
        // cancels the showing of every load begun earlier, even when no model is on screen yet.
        ++removals_;
        removeNow();
    });
}

void ModelModule::drop()
{
    if (view_)
        view_->prepareMeshes(nullptr); // frees storage reserved for the model
    // An overtaken load is no failure: it ends the loading state without a notice and without
    // calling the failure callback.
    send(E::EndLoading{});
}

// Sends the model on show out with an animation and detaches it later; without one it does
// nothing, not even send RemovedModel. Both attach and removeModel use it, on the main thread.
void ModelModule::removeNow()
{
    const scene::Node::Ptr root = sceneRoot();
    const scene::Node::Ptr model = root ? root->childNode(modelNodeName) : nullptr;
    if (!model)
        return;
    // Sent while spatial_ still holds the old tour and box; they are cleared just after.
    send(E::RemovedModel{});
    if (spatial_) {
        spatial_->setTour(std::nullopt);
        spatial_->setBoundingBox(std::nullopt);
    }
    // The leaving model no longer answers to the name, so that the next one is found while it fades.
    model->setName(std::string(modelNodeName) + "-leaving");
    auto exit = scene::Action::group({scene::Action::moveBy({0, -exitDrop, 0}, entranceDuration),
                                      scene::Action::fadeOpacityTo(0, entranceDuration)});
    exit->setTimingMode(scene::TimingMode::easeIn);
    model->runAction(exit);
    // The task owns the model until it is detached. A wait shorter than entranceDuration would cut
    // the fade off.
    scheduler_.after(std::chrono::milliseconds(620), &context_, [model] {
        model->removeFromParent();
        model->removeAllActions();
        model->teardownRecursively();
    });
}

void ModelModule::rescaleModel(ModelUnit unit)
{
    commands_.run([this, unit] {
        const scene::Node::Ptr root = sceneRoot();
        const scene::Node::Ptr model = root ? root->childNode(modelNodeName) : nullptr;
        if (!model)
            return;
        // The action can finish after the module is gone, so its completion must test this pointer
        // before touching the module.
        const QPointer<QObject> alive(&context_);
        // scaleTo sets an absolute scale, so switching units back and forth does not add up. The
        // completion runs moveModel once the new size is reached, since the box measured there
        // depends on it.
        for (const scene::Node::Ptr &child : model->children())
            child->runAction(scene::Action::scaleTo(float(scaleFactor(unit)), rescaleDuration), [this, alive, model] {
                if (alive)
                    moveModel(model);
            });
    });
}

void ModelModule::moveModel(const scene::Node::Ptr &model)
{
    const scene::BoundingBox box = model->boundingBox();
    const glm::vec3 from = model->position();
    consoleLine(QStringLiteral("setting x from %1 to %2, y from %3 to 0, z from %4 to %5")
                    .arg(from.x)
                    .arg(-0.5f * std::abs(box.max.x - box.min.x))
                    .arg(from.y)
                    .arg(from.z)
                    .arg(-0.5f * std::abs(box.max.z - box.min.z)));
    // A move of zero duration puts the model at the origin; the command below resets the stored
    // origin offset to match.
    model->runAction(scene::Action::moveTo({0, 0, 0}, 0));
    commands_.run([this, box] {
        if (!spatial_)
            return;
        spatial_->setBoundingBox(Spatial::BoundingBox{box.min, box.max});
        spatial_->setOriginOffset(PelmoxVector3{});
    });
}

bool ModelModule::performDrop(const QMimeData &data, const QPointF &point)
{
    // Only an image drop is passed on, as an event for whoever serves ApplyImage. The answer is
    // true for other data too, so true does not mean that something was applied.
    const std::optional<SpatialEventBridge> command = scene_drop::command(data, point);
    if (command && command->as<E::ApplyImage>())
        send(*command);
    return true;
}

void ModelModule::exportScene(const QUrl &file, std::function<void(const std::optional<QUrl> &)> completion)
{
    consoleLine(QStringLiteral("EXPORTING"));
    commands_.run([this, file, completion = std::move(completion)] {
        const auto finish = [completion](const std::optional<QUrl> &written) {
            if (completion)
                completion(written);
        };
        // Without a view, a scene or a local file the completion still gets its answer, an empty
        // one.
        if (!view_ || !view_->scene() || !file.isLocalFile())
            return finish(std::nullopt);
        const QString path = file.toLocalFile();
        // gather is an argument, so it walks the live scene here on the main thread; only the
        // write runs on the pool. If the module is destroyed before the write ends, the
        // continuation is dropped and completion is not called.
        QtConcurrent::run(&scene::SceneExport::write, scene::SceneExport::gather(*view_->scene(), &isSceneContent),
                          path)
            .then(&context_, [finish, file](const std::optional<QString> &failure) {
                // A value here is the reason for failure; an empty optional means the file was
                // written.
                if (failure)
                    consoleLine(
                        QStringLiteral("Could not export the scene to %1: %2").arg(file.toLocalFile(), *failure));
                finish(failure ? std::nullopt : std::optional(file));
            });
    });
}

scene::Node::Ptr ModelModule::sceneRoot() const
{
    if (!view_ || !view_->scene())
        return nullptr;
    return view_->scene()->rootNode();
}

void ModelModule::send(const SpatialEventBridge &value)
{
    // Before setup has set spatial_, events are silently discarded.
    if (spatial_)
        spatial_->event().send(value);
}
