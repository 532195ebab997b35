/*
 * Turns commands from the spatial event stream into changes of the scene around the model. setup
 * stores the view and the hub before it subscribes, and handle maps each case it knows to a method
 * or an inline closure. Apart from the timed removal of the ground plane, these changes go through
 * commands_, so a closure reads view_, spatial_ and the nodes when it runs, not when the event
 * arrived. The plane's creation and its delayed removal are tied together by a generation number.
 */
#include "scene/ContextModule.h"

#include "scene/ModelHandOff.h"
#include "scene/ServedEventCases.h"
#include "scene/Spatial.h"
#include "scene/SpatialEventSubscriptions.h"

#include "platform/scene/Action.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Material.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transaction.h"
#include "platform/scene/render/SceneView.h"
#include "platform/scene/render/ShaderSources.h"

#include "platform/runtime/ConsoleLog.h"

#include <numbers>

namespace {

constexpr const char *groundPlaneName = "groundPlane";
constexpr const char *clipElevationKey = "clipElevation";

std::string shaderText(const QString &name)
{
    return scene::render::shaders::load(QStringLiteral(":/shaders/%1.shader").arg(name)).toStdString();
}

} // namespace

ContextModule::ContextModule(QColor groundPlaneColor, Scheduler &scheduler)
    : groundPlaneColor_(groundPlaneColor), scheduler_(scheduler), boundsNode_(scene::Node::make("boundsNode"))
{
    boundsNode_->setOpacity(0.5f);
    boundsNode_->setCategoryBitMask(1);
    boundsNode_->setCastsShadow(false);
}

void ContextModule::setup(scene::render::SceneView *view, Spatial &spatial)
{
    spatial_ = &spatial;
    view_ = view;
    // The bounds node joins the scene the view has when this runs; with no view or no scene it
    // stays unattached.
    commands_.run([this] {
        if (const scene::Node::Ptr root = sceneRoot())
            root->addChild(boundsNode_);
    });
    // Dropping the earlier subscription first keeps a repeated setup from handling an event twice.
    cancellable_.clear();
    cancellable_.insert(spatial_events::sink(spatial.event(), served_cases::context,
                                             [this](const SpatialEventBridge &value) { handle(value); }));
}

void ContextModule::teardown()
{
    // Ends the subscription, while commands already queued still run and use the stored view and
    // hub.
    cancellable_.clear();
}

scene::Node::Ptr ContextModule::sceneRoot() const
{
    // view_ is a QPointer and turns null once the view is destroyed, so callers have to cope with
    // a null root.
    if (!view_ || !view_->scene())
        return nullptr;
    return view_->scene()->rootNode();
}

void ContextModule::handle(const SpatialEventBridge &value)
{
    consoleLine(QStringLiteral("Received event ") + value.description());
    using E = SpatialEventBridge;
    if (value.as<E::AddModel>() || value.as<E::BeginLoading>()) {
        setLoading(true);
    } else if (value.as<E::AddedModel>()) {
        // Takes the geometry away but leaves the node under the root. It is handed over ahead of
        // the loading flag's reset, so the two are applied in that order.
        commands_.run([this] {
            scene::Transaction::begin();
            scene::Transaction::setAnimationDuration(boundsResetDuration);
            boundsNode_->setGeometry(nullptr);
            scene::Transaction::commit();
        });
        setLoading(false);
    } else if (value.as<E::EndLoading>()) {
        setLoading(false);
    } else if (const auto *ground = value.as<E::SetGroundPlane>()) {
        updateGroundPlane(ground->offset);
    } else if (const auto *clip = value.as<E::SetClippingElevation>()) {
        setClippingElevation(clip->elevation);
    } else if (value.as<E::ShowStatistics>()) {
        commands_.run([this] {
            // Checked before the flip, so showStatistics_ does not change when there is no view to
            // show it.
            if (!view_)
                return;
            showStatistics_ = !showStatistics_;
            view_->setShowsStatistics(showStatistics_);
        });
    } else if (value.as<E::ToggleClippingPlane>()) {
        toggleClippingPlane();
    }
}

void ContextModule::setLoading(bool loading)
{
    commands_.run([this, loading] {
        if (spatial_)
            spatial_->setLoading(loading);
    });
}

std::vector<scene::Node::Ptr> ContextModule::modelGeometryNodes() const
{
    std::vector<scene::Node::Ptr> nodes;
    const scene::Node::Ptr root = sceneRoot();
    const scene::Node::Ptr model = root ? root->childNode(ModelHandOff::modelNodeName) : nullptr;
    if (!model)
        return nodes;
    // The search goes one level deep, so geometry on grandchildren is not reached. Nodes without a
    // geometry are left out, which is why callers can use node->geometry() without a check.
    if (model->geometry())
        nodes.push_back(model);
    for (const scene::Node::Ptr &child : model->children())
        if (child->geometry())
            nodes.push_back(child);
    return nodes;
}

void ContextModule::setClippingElevation(float elevation)
{
    commands_.run([this, elevation] {
        // The value is written whether or not the modifiers are installed, but installing them
        // overwrites it: 900 set while clipping is off becomes 1400 at the next toggle.
        for (const scene::Node::Ptr &node : modelGeometryNodes())
            node->geometry()->parameters[clipElevationKey] = elevation;
    });
}

void ContextModule::toggleClippingPlane()
{
    commands_.run([this] {
        const std::vector<scene::Node::Ptr> nodes = modelGeometryNodes();
        if (clippingInstalled_) {
            clippingInstalled_ = false;
            for (const scene::Node::Ptr &node : nodes) {
                // Removes the two entry points that the install step sets; the elevation parameter
                // stays on the geometry.
                node->geometry()->shaderModifiers.erase(scene::ShaderEntryPoint::geometry);
                node->geometry()->shaderModifiers.erase(scene::ShaderEntryPoint::fragment);
            }
            return;
        }
        const std::string geometryModifier = shaderText(QStringLiteral("cliptest"));
        const std::string fragmentModifier = shaderText(QStringLiteral("dropopacity"));
        // Both sources are checked before the flag or a geometry changes, so a missing shader
        // leaves clipping off rather than half installed.
        if (geometryModifier.empty() || fragmentModifier.empty()) {
            consoleLine(QStringLiteral("The clipping plane shaders are missing."));
            return;
        }
        clippingInstalled_ = true;
        for (const scene::Node::Ptr &node : nodes) {
            // Assigning the map replaces every modifier the geometry had, not just these two entry
            // points.
            node->geometry()->shaderModifiers = {{scene::ShaderEntryPoint::geometry, geometryModifier},
                                                 {scene::ShaderEntryPoint::fragment, fragmentModifier}};
            node->geometry()->parameters[clipElevationKey] = installedClipElevation;
        }
    });
}

void ContextModule::updateGroundPlane(double offset)
{
    commands_.run([this, offset] {
        const std::optional<Spatial::BoundingBox> box = spatial_ ? spatial_->boundingBox() : std::nullopt;
        // Breadth is the box's extent along x and depth along z. A box 10 wide and 5 deep gives a
        // plane of 12 by 6 after the 1.2 margin; without a box the plane is 1.2 by 1.2.
        const double breadth = box ? box->max.x - box->min.x : 1;
        const double depth = box ? box->max.z - box->min.z : 1;
        const scene::Node::Ptr root = sceneRoot();
        // A plane that is still shown is kept as it is, with its old size, and the command then
        // just moves the model and schedules one more removal.
        if (!groundPlaneNode_) {
            // The plane is made in x-y and turned to lie flat: its width runs along x, its height along z.
            auto material = scene::Material::make();
            material->diffuse.contents = glm::vec4(groundPlaneColor_.redF(), groundPlaneColor_.greenF(),
                                                   groundPlaneColor_.blueF(), 1.0f);
            auto node = scene::Node::make(groundPlaneName);
            node->setGeometry(
                scene::Primitives::plane(float(groundPlaneMargin * breadth), float(groundPlaneMargin * depth)));
            node->geometry()->materials = {material};
            node->setOpacity(groundPlaneOpacity);
            node->runAction(scene::Action::rotateBy({-std::numbers::pi_v<float> / 2, 0, 0}, 0));
            groundPlaneNode_ = node;
            ++groundPlaneGeneration_;
            if (root)
                root->addChild(node);
        }
        // The target is absolute, so offsets do not add up: 2 followed by 3 ends at height 3. The
        // model's x and z go to 0 as well.
        if (const scene::Node::Ptr model = root ? root->childNode(ModelHandOff::modelNodeName) : nullptr)
            model->runAction(scene::Action::moveTo({0, float(offset), 0}, modelMoveDuration));
        scheduler_.after(groundPlaneLifetime, &context_,
                         [this, generation = groundPlaneGeneration_] { removeGroundPlane(generation); });
    });
}

void ContextModule::removeGroundPlane(std::uint64_t generation)
{
    // Ignores timers left over from an earlier plane. Commands at 0 and 3000 share plane 1, which
    // the first timer removes at 4000; if a command at 5000 makes plane 2, the second timer at
    // 7000 still carries generation 1 and leaves it alone until 9000.
    if (!groundPlaneNode_ || generation != groundPlaneGeneration_)
        return;
    groundPlaneNode_->removeFromParent();
    groundPlaneNode_.reset();
}
