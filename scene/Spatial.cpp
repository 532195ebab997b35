#include "scene/Spatial.h"

#include "scene/InertModule.h"
#include "scene/SceneCameras.h"
#include "scene/SceneEnvironment.h"

#include "resources/samples/SampleRecord.h"
#include "ui-kit/PreviewMode.h"

#include "service/OrvCore.h"

#include <QPointer>
#include <QThread>


Spatial::Spatial(Modules modules, QObject *parent) : QObject(parent), modules_(std::move(modules))
{
    for (std::unique_ptr<SpatialModule> *slot :
         {&modules_.model, &modules_.environment, &modules_.camera, &modules_.context, &modules_.materials,
          &modules_.asset, &modules_.media, &modules_.tourModule})
        if (!*slot)
            *slot = std::make_unique<InertModule>();
    graph_.spatial = this;
}

Spatial::~Spatial() = default;

std::array<SpatialModule *, Spatial::moduleCount> Spatial::modules() const
{
    return {modules_.model.get(),     modules_.environment.get(), modules_.camera.get(), modules_.context.get(),
            modules_.materials.get(), modules_.asset.get(),       modules_.media.get(),  modules_.tourModule.get()};
}

SceneCameras *Spatial::camera() const
{
    return moduleAs<SceneCameras>(Slot::camera);
}

SceneEnvironment *Spatial::environment() const
{
    return moduleAs<SceneEnvironment>(Slot::environment);
}

void Spatial::setUpModules(scene::render::SceneView *view)
{
    auto setUp = [this, view] {
        for (SpatialModule *module : modules()) {
            module->teardown();
            module->setup(view, *this);
        }
        // The storage the first frame draws into is made while what it shows arrives.
        if (view)
            view->prepareFirstFrame();
    };
    if (QThread::currentThread() == thread())
        setUp();
    else
        QMetaObject::invokeMethod(this, setUp, Qt::BlockingQueuedConnection);
}

void Spatial::setMode(Mode mode)
{
    publish(mode_, mode);
    syncDrawerWithMode();
}

void Spatial::setDrawerMode(BottomSheetMode mode)
{
    publish(drawerMode_, mode);
    syncModeWithDrawer();
}

void Spatial::syncDrawerWithMode()
{
    if (mode_ == Mode::none)
        setDrawerMode(BottomSheetMode::closed);
    else if (drawerMode_ == BottomSheetMode::closed)
        setDrawerMode(BottomSheetMode::tall);
}

void Spatial::syncModeWithDrawer()
{
    if (drawerMode_ == BottomSheetMode::closed && mode_ != Mode::none)
        setMode(Mode::none);
}

void Spatial::setTour(std::optional<std::vector<TourItem>> tour)
{
    publish(tour_, std::move(tour));
}

void Spatial::setBoundingBox(std::optional<BoundingBox> box)
{
    publish(boundingBox_, box);
}

void Spatial::setOriginOffset(std::optional<PelmoxVector3> offset)
{
    publish(originOffset_, offset);
}

void Spatial::setLoading(bool loading)
{
    publish(loading_, loading);
}

void Spatial::setGraph(SceneGraph graph)
{
    graph.spatial = this;
    publish(graph_, std::move(graph));
}

void Spatial::setPendingTourStop(std::optional<PendingTourStop> stop)
{
    publish(pendingTourStop_, std::move(stop));
}

std::optional<TourItem> Spatial::takePendingTourStop(const Uuid &showcaseID)
{
    if (!pendingTourStop_ || pendingTourStop_->showcaseID != showcaseID)
        return std::nullopt;
    TourItem stop = std::move(pendingTourStop_->stop);
    publish(pendingTourStop_, std::optional<PendingTourStop>{});
    return stop;
}

void Spatial::setSkyboxGroups(std::optional<std::vector<SkyboxGroup>> groups)
{
    publish(skyboxGroups_, std::move(groups));
}

void Spatial::setFurnitureGroups(std::optional<std::vector<FurnitureGroup>> groups)
{
    publish(furnitureGroups_, std::move(groups));
}

void Spatial::setMaterialGroups(std::optional<std::vector<MaterialGroup>> groups)
{
    publish(materialGroups_, std::move(groups));
}

void Spatial::loadPreviewSkyboxes()
{
    // Preview mode asks no service: the sample catalogue stands in for the service's.
    if (!isPreviewMode()) {
        fetchSkyboxes();
        fetchFurniture();
        fetchMaterials();
        return;
    }
    if (auto sample = sampleRecord<std::vector<SkyboxGroup>>(QStringLiteral("SkyboxResponse")))
        setSkyboxGroups(std::move(sample));
    if (auto sample = sampleRecord<std::vector<FurnitureGroup>>(QStringLiteral("FurnitureResponse")))
        setFurnitureGroups(std::move(sample));
    if (auto sample = sampleRecord<std::vector<MaterialGroup>>(QStringLiteral("MaterialResponse")))
        setMaterialGroups(std::move(sample));
}

void Spatial::fetchSkyboxes()
{
    fetchCatalogue("/assets/skyboxes", &Spatial::setSkyboxGroups);
}

void Spatial::fetchFurniture()
{
    fetchCatalogue("/assets/furniture", &Spatial::setFurnitureGroups);
}

void Spatial::fetchMaterials()
{
    fetchCatalogue("/assets/materials", &Spatial::setMaterialGroups);
}

template <class Group>
void Spatial::fetchCatalogue(const char *path, void (Spatial::*assign)(std::optional<std::vector<Group>>))
{
    SpatialEngine *engine = this->engine();
    SpatialNetwork *network = engine ? engine->spatialNetwork() : nullptr;
    if (!network)
        return;
    // The catalogue lives on the service origin, the only host the token may go to.
    OrvCore &service = network->requestRoutine();
    const QUrl url(service.baseURL() + QLatin1String(path));
    service.jsonDataTask<std::vector<Group>>(url, network->bearerToken(), QStringLiteral("GET"), std::nullopt,
                                             [self = QPointer<Spatial>(this), assign](std::vector<Group> groups) {
                                                 if (self)
                                                     (self->*assign)(std::move(groups));
                                             });
}

#include "moc_Spatial.cpp"
