/*
 * Serves material events by editing the geometry under a view point in place. setup subscribes
 * handle to the spatial event stream; handle copies the event's fields into a command for
 * commands_, and the command turns the point into a Slot through slotAt. A Slot leads to the live
 * entry in the geometry's material list, so assigning through it is what changes the surface.
 */
#include "scene/modules/MaterialsModule.h"

#include "scene/ServedEventCases.h"
#include "scene/Spatial.h"
#include "scene/SpatialEventSubscriptions.h"

#include "platform/runtime/ConsoleLog.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/render/SceneView.h"

void MaterialsModule::setup(scene::render::SceneView *view, Spatial &spatial)
{
    view_ = view;
    // Dropping the earlier subscription first keeps a repeated setup from handling each event
    // twice.
    cancellable_.clear();
    cancellable_.insert(spatial_events::sink(spatial.event(), served_cases::materials,
                                             [this](const SpatialEventBridge &value) { handle(value); }));
}

void MaterialsModule::teardown()
{
    cancellable_.clear();
}

void MaterialsModule::handle(const SpatialEventBridge &value)
{
    using E = SpatialEventBridge;
    if (const auto *apply = value.as<E::ApplyMaterial>()) {
        commands_.run([this, point = apply->point, material = apply->material] { applyMaterial(point, material); });
    } else if (const auto *select = value.as<E::SelectMaterial>()) {
        commands_.run(
            [this, point = select->point, selection = select->selection] { selectMaterial(point, selection); });
    } else if (const auto *paint = value.as<E::ApplyImage>()) {
        commands_.run([this, point = paint->point, image = paint->image] { applyImage(point, image); });
    }
}

scene::Material::Ptr &MaterialsModule::Slot::material() const
{
    // A reference into the geometry's own vector, so writes reach the scene; slotAt has checked
    // that the geometry exists and that the index is in range.
    return node->geometry()->materials[index];
}

std::optional<MaterialsModule::Slot> MaterialsModule::slotAt(const QPointF &point) const
{
    if (!view_)
        return std::nullopt;
    const std::vector<scene::HitTestResult> hits = view_->hitTest(point);
    if (hits.empty())
        return std::nullopt;
    const scene::HitTestResult &nearest = hits.front();
    consoleLine(QStringLiteral("Material hit on node ") + QString::fromStdString(nearest.node->name()));
    const scene::Geometry::Ptr &geometry = nearest.node->geometry();
    if (!geometry || geometry->materials.empty())
        return std::nullopt;
    // With 3 materials, element 4 uses 4 % 3 = 1; the empty check above keeps the divisor from
    // being zero.
    return Slot{nearest.node, nearest.geometryIndex % geometry->materials.size()};
}

void MaterialsModule::selectMaterial(const QPointF &point,
                                     const std::function<void(const scene::Material::Ptr &)> &selection)
{
    if (const std::optional<Slot> slot = slotAt(point); slot && selection)
        selection(slot->material());
}

void MaterialsModule::applyMaterial(const QPointF &point, const scene::Material::Ptr &material)
{
    if (const std::optional<Slot> slot = slotAt(point))
        slot->material() = material;
}

void MaterialsModule::applyImage(const QPointF &dropPoint, const QImage &image)
{
    if (!view_ || image.isNull())
        return;
    // In a view 600 high, a drop at y 100 is looked up at y 500.
    const std::optional<Slot> slot = slotAt(QPointF(dropPoint.x(), view_->height() - dropPoint.y()));
    if (!slot)
        return;
    const scene::Material::Ptr &hit = slot->material();
    // Copying leaves other geometries that share the hit material unchanged; an empty entry gets a
    // new material instead.
    auto painted = hit ? std::make_shared<scene::Material>(*hit) : scene::Material::make();
    painted->diffuse.contents = image;
    slot->material() = std::move(painted);
}
