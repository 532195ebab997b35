#pragma once

#include "scene/MainThreadCommands.h"
#include "scene/SpatialModule.h"
#include "scene/modules/MaterialPostProcessing.h"

#include "foundation/Subject.h"

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>

class SpatialEventBridge;

// Puts a dropped furniture package into the scene: unpacks it safely into a folder of its own in the
// cache folder and reads its unit record and OBJ model on the thread pool, then on the main thread
// places the piece upright at the surface under the drop point, lets it rise by its own height into
// place while fading in, and post-processes its materials. beginLoading and endLoading bracket every
// import; one that ends early tells the user why.
class AssetModule final : public SpatialModule {
public:
    static constexpr double riseDuration = 0.62;
    static constexpr const char *nodeTypeKey = "nodeType";
    static constexpr const char *furnitureType = "furniture";

    // Packages unpack below cacheFolder.
    explicit AssetModule(QString cacheFolder = defaultCacheFolder(),
                         MaterialPostProcessing::GrassFiles grass = MaterialPostProcessing::GrassFiles::bundled());
    ~AssetModule() override;

    static QString defaultCacheFolder();

    void setup(scene::render::SceneView *view, Spatial &spatial) override;
    void teardown() override;

    // dropPoint: view coordinates, origin at the top left. From any thread.
    void importFurniture(const QString &packageFile, const QPointF &dropPoint);

private:
    struct Unpacked;
    void handle(const SpatialEventBridge &value);
    void place(Unpacked unpacked);
    void fail(const Unpacked &unpacked, const QString &reason);
    void send(const SpatialEventBridge &value);

    QString cacheFolder_;
    QPointer<scene::render::SceneView> view_;
    Spatial *spatial_ = nullptr;
    SubscriptionSet cancellable_;
    MaterialPostProcessing postProcessing_;
    MainThreadCommands commands_;
    QObject context_; // pool results and post-processing die with the module
};
