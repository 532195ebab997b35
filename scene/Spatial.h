#pragma once

#include "scene/ModelHandOff.h"
#include "scene/SceneGraph.h"
#include "scene/SceneHub.h"
#include "scene/SpatialEngine.h"
#include "scene/SpatialEventBridge.h"
#include "scene/SpatialModule.h"
#include "scene/SpatialNetwork.h"
#include "scene/WeakLink.h"

#include "records/FurnitureData.h"
#include "records/MaterialData.h"
#include "records/PelmoxVector3.h"
#include "records/SkyboxData.h"
#include "records/TourItem.h"

#include "ui-kit/BottomSheetMode.h"

#include "foundation/Subject.h"

#include <QObject>

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>


// The scene hub: owns the eight scene modules, carries the scene command stream and keeps the scene
// state the views bind to (editing mode and drawer, tour, model bounds and offset, loading flag,
// asset catalogue). The hub does no scene work itself: the modules serve the commands sent on
// event(). Lives on the main thread; changed() is emitted before every change of that state.
class Spatial : public QObject, public SceneHub {
    Q_OBJECT
public:
    using EventBridge = SpatialEventBridge;

    // The editing mode of the showcase screen; every mode but none names a page of its drawer.
    enum class Mode { tour, paint, environment, furnish, camera, showcase, none };

    struct BoundingBox {
        glm::vec3 min{0};
        glm::vec3 max{0};
    };

    // The eight modules, in the hub's fixed order.
    struct Modules {
        std::unique_ptr<SpatialModule> model;
        std::unique_ptr<SpatialModule> environment;
        std::unique_ptr<SpatialModule> camera;
        std::unique_ptr<SpatialModule> context;
        std::unique_ptr<SpatialModule> materials;
        std::unique_ptr<SpatialModule> asset;
        std::unique_ptr<SpatialModule> media;
        std::unique_ptr<SpatialModule> tourModule;
    };
    static constexpr std::size_t moduleCount = 8;
    enum class Slot { model, environment, camera, context, materials, asset, media, tourModule };

    // A tour stop the scene moves to once the showcase it belongs to has loaded.
    struct PendingTourStop {
        TourItem stop;
        Uuid showcaseID;
    };

    // A slot given no module holds an inert one, which serves nothing.
    explicit Spatial(Modules modules, QObject *parent = nullptr);
    ~Spatial() override;

    // Weak links to the application's engine and REST client.
    SpatialEngine *engine() const { return engine_.get(); }
    void setEngine(WeakLink<SpatialEngine> engine) { engine_ = engine; }
    SpatialNetwork *network() const { return network_.get(); }
    void setNetwork(WeakLink<SpatialNetwork> network) { network_ = network; }

    // The scene command stream. A value sent while no module is set up reaches nobody.
    Subject<EventBridge> &event() { return event_; }

    // model, environment, camera, context, materials, asset, media, tourModule.
    std::array<SpatialModule *, moduleCount> modules() const;
    SpatialModule *module(Slot slot) const { return modules()[static_cast<std::size_t>(slot)]; }
    // The slot's module as the type T it serves through; null while the slot holds a module of
    // another type (an inert one included). Each module type has its accessor below.
    template <class T>
    T *moduleAs(Slot slot) const
    {
        return dynamic_cast<T *>(module(slot));
    }
    ModelHandOff *model() const { return moduleAs<ModelHandOff>(Slot::model); }
    // The environment as the graph's bridges reach it.
    SceneEnvironment *environment() const override;
    SceneCameras *camera() const override;

    // Tears every module down and sets it up on view, module by module in the fixed order, on the
    // main thread. A caller on another thread waits until that is done (so it must not be a thread
    // the main thread is waiting for).
    void setUpModules(scene::render::SceneView *view);

    // Choosing a mode opens a closed drawer tall; none closes it. Closing the drawer ends the mode.
    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    BottomSheetMode drawerMode() const { return drawerMode_; }
    void setDrawerMode(BottomSheetMode mode);

    const std::optional<std::vector<TourItem>> &tour() const { return tour_; }
    void setTour(std::optional<std::vector<TourItem>> tour);
    const std::optional<BoundingBox> &boundingBox() const { return boundingBox_; }
    void setBoundingBox(std::optional<BoundingBox> box);
    const std::optional<PelmoxVector3> &originOffset() const { return originOffset_; }
    void setOriginOffset(std::optional<PelmoxVector3> offset);
    bool loading() const { return loading_; }
    void setLoading(bool loading);

    // The serialisable scene state; its back reference always names this hub.
    const SceneGraph &graph() const { return graph_; }
    void setGraph(SceneGraph graph);
    // Writes through the graph's live bridges (lens, sun, lighting, reflections), announced as a
    // change of the graph.
    void modifyGraph(const std::function<void(const SceneGraph &)> &write)
    {
        Q_EMIT changed();
        write(graph_);
    }

    // A stop chosen before its showcase's scene exists (a tour-stop search result). Setting one
    // replaces the earlier; taking it for its showcase clears it.
    const std::optional<PendingTourStop> &pendingTourStop() const { return pendingTourStop_; }
    void setPendingTourStop(std::optional<PendingTourStop> stop);
    // The pending stop when it belongs to showcaseID (and then no longer pending); none otherwise.
    std::optional<TourItem> takePendingTourStop(const Uuid &showcaseID);

    // The asset catalogue; none until fetched.
    const std::optional<std::vector<SkyboxGroup>> &skyboxGroups() const { return skyboxGroups_; }
    void setSkyboxGroups(std::optional<std::vector<SkyboxGroup>> groups);
    const std::optional<std::vector<FurnitureGroup>> &furnitureGroups() const { return furnitureGroups_; }
    void setFurnitureGroups(std::optional<std::vector<FurnitureGroup>> groups);
    const std::optional<std::vector<MaterialGroup>> &materialGroups() const { return materialGroups_; }
    void setMaterialGroups(std::optional<std::vector<MaterialGroup>> groups);

    // Fetches the three catalogue families; in preview mode shows the sample catalogue at once instead.
    void loadPreviewSkyboxes();
    // One catalogue request each through the engine's REST client; nothing is sent while no engine
    // or no client is linked. A reply replaces the group list on the main thread; a failure keeps it
    // and is reported by the request routine.
    void fetchSkyboxes();
    void fetchFurniture();
    void fetchMaterials();

Q_SIGNALS:
    void changed();

private:
    template <class T>
    void publish(T &field, T value)
    {
        Q_EMIT changed();
        field = std::move(value);
    }
    template <class Group>
    void fetchCatalogue(const char *path, void (Spatial::*assign)(std::optional<std::vector<Group>>));
    void syncDrawerWithMode();
    void syncModeWithDrawer();

    WeakLink<SpatialEngine> engine_;
    WeakLink<SpatialNetwork> network_;
    Mode mode_ = Mode::none;
    Subject<EventBridge> event_;
    Modules modules_;
    std::optional<std::vector<TourItem>> tour_;
    std::optional<BoundingBox> boundingBox_;
    std::optional<PelmoxVector3> originOffset_;
    bool loading_ = false;
    std::optional<PendingTourStop> pendingTourStop_;
    std::optional<std::vector<SkyboxGroup>> skyboxGroups_;
    std::optional<std::vector<FurnitureGroup>> furnitureGroups_;
    std::optional<std::vector<MaterialGroup>> materialGroups_;
    BottomSheetMode drawerMode_ = BottomSheetMode::closed;
    SceneGraph graph_;
};
