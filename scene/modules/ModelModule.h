#pragma once

#include "scene/MainThreadCommands.h"
#include "scene/ModelHandOff.h"
#include "scene/ModelUnit.h"
#include "scene/PelmoxMeta.h"
#include "scene/SpatialModule.h"
#include "scene/modules/MaterialPostProcessing.h"

#include "platform/runtime/Scheduler.h"
#include "platform/scene/Node.h"

#include "foundation/Subject.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QMimeData;
class QPointF;
class SpatialEventBridge;

// Owns the showcase's building model in the scene: one node "super" under the root whose one child
// is the model flattened into a single geometry, in file units, scaled to meters by the package's
// unit. A load reads, repairs (for a fresh package), parses and lays out the model on the thread pool;
// the main thread attaches it, lets it rise into place while fading in, and announces beginLoading,
// endLoading and addedModel with its bounds; its hit-test tree is built on the pool once it has risen,
// and 1.1 s later its materials are post-processed. Any failure ends the loading, tells the user once
// and then the hand-off's caller. It also takes images dropped on the scene and exports the scene's
// content on the export command.
class ModelModule final : public SpatialModule, public ModelHandOff {
public:
    static constexpr double entranceDuration = 0.62;
    static constexpr double rescaleDuration = 0.4;
    static constexpr float exitDrop = 20;
    static constexpr std::chrono::milliseconds postProcessingDelay{1100};

    explicit ModelModule(Scheduler &scheduler = Scheduler::main(),
                         MaterialPostProcessing::GrassFiles grass = MaterialPostProcessing::GrassFiles::bundled());
    ~ModelModule() override;

    void setup(scene::render::SceneView *view, Spatial &spatial) override;
    void teardown() override;

    // A package folder that was loaded before.
    void loadModelDirectory(const QString &folder, Failed failed) override;
    // A freshly unpacked package folder: repaired in place, then loaded.
    void convertModel(const QString &folder, Failed failed) override;
    // Puts the model of objFile into the scene with that unit and origin offset.
    void addModel(const QString &objFile, const PelmoxMeta &meta);
    // Lets the model leave (an exit of 0.62 s); nothing when there is none. A load still being
    // prepared is dropped: the screen that asked for it has gone.
    void removeModel();
    // Scales the model's content to the unit over 0.4 s, then moves it back to the origin.
    void rescaleModel(ModelUnit unit);

    // A drop on the scene (point: view coordinates, origin at the top left): an image sends one
    // applyImage; anything else is left alone. Always true: the drop is taken.
    bool performDrop(const QMimeData &data, const QPointF &point);
    // Writes the scene's content to the file (format by its extension): gathered on the main thread,
    // written on the pool; completion hears the file's URL, or none on failure, on the main thread.
    void exportScene(const QUrl &file, std::function<void(const std::optional<QUrl> &)> completion = {});

    // The status lines of the load and repair steps, on the main thread.
    Subject<QString> &statusEvent() { return statusEvent_; }

private:
    struct Prepared;
    enum class Road { cached, fresh, file };

    void handle(const SpatialEventBridge &value);
    void handleThrottled(const SpatialEventBridge &value);
    // Starts the pool work of one load; its result is attached on the main thread.
    void load(const QString &path, Road road, std::optional<PelmoxMeta> meta, Failed failed);
    void attach(Prepared prepared, const Failed &failed);
    void fail(const QString &file, const QString &reason, const Failed &failed);
    // Ends a load prepared before the model was removed, without showing it.
    void drop();
    void removeNow();
    void moveModel(const scene::Node::Ptr &model);
    void sendStatus(const QString &line);
    scene::Node::Ptr sceneRoot() const;
    void send(const SpatialEventBridge &value);

    Scheduler &scheduler_;
    QPointer<scene::render::SceneView> view_;
    Spatial *spatial_ = nullptr;
    SubscriptionSet cancellable_;
    Subject<QString> statusEvent_;
    MaterialPostProcessing postProcessing_;
    MainThreadCommands commands_;
    unsigned removals_ = 0; // a load attaches only if no removal came after it started
    QObject context_;       // pool results and delayed removals die with the module
};
