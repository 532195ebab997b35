#pragma once

#include "scene/MainThreadCommands.h"
#include "scene/SpatialModule.h"

#include "platform/scene/Material.h"

#include "foundation/Subject.h"

#include <QImage>
#include <QPointer>
#include <QPointF>

#include <functional>
#include <optional>

class SpatialEventBridge;

namespace scene {
class Node;
}

// Finds the surface material under a point of the scene view and reads, replaces or paints it. The
// material under a point is the hit element's: element index mod the geometry's material count.
// Every command runs on the main thread, whoever sends it.
class MaterialsModule final : public SpatialModule {
public:
    void setup(scene::render::SceneView *view, Spatial &spatial) override;
    void teardown() override;

    // point: view coordinates, origin at the bottom left. Calls selection with the material there;
    // nothing over the background, a node without geometry or a geometry without materials.
    void selectMaterial(const QPointF &point, const std::function<void(const scene::Material::Ptr &)> &selection);
    // Puts material (itself, not a copy) in the place of the material there.
    void applyMaterial(const QPointF &point, const scene::Material::Ptr &material);
    // dropPoint: origin at the top left. Paints the surface there: its material is replaced, in its
    // place, by a copy whose diffuse is the image, so every element sharing it shows the image.
    void applyImage(const QPointF &dropPoint, const QImage &image);

private:
    // The nearest node under a point, and the position of its material there.
    struct Slot {
        std::shared_ptr<scene::Node> node;
        std::size_t index;
        scene::Material::Ptr &material() const;
    };
    void handle(const SpatialEventBridge &value);
    std::optional<Slot> slotAt(const QPointF &point) const;

    QPointer<scene::render::SceneView> view_;
    SubscriptionSet cancellable_;
    MainThreadCommands commands_;
};
