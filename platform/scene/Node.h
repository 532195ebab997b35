#pragma once

#include "platform/scene/AnimatableValue.h"
#include "platform/scene/BoundingBox.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

class Constraint;
class NodeAction;

// One node of the scene graph: a transform with optional geometry, camera and light, and children.
// Nodes are shared (a parent holds its children; a child knows its parent weakly) and may be
// subclassed. A graph in a scene belongs to the main thread; a worker may build a detached subtree.
//
// Transform: local = translate(position) * rotate(orientation) * scale. Euler angles (x, y, z) compose
// as R = Ry(y) * Rx(x) * Rz(z): yaw, then pitch, then roll. Make nodes with make() (or
// std::make_shared for subclasses): the tree links need shared ownership.
class Node : public std::enable_shared_from_this<Node> {
public:
    using Ptr = std::shared_ptr<Node>;

    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    static Ptr make(std::string name = {}) { return std::make_shared<Node>(std::move(name)); }

    const std::string &name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Tree.
    Ptr parent() const { return parent_.lock(); }
    const std::vector<Ptr> &children() const { return children_; }
    // Moves child here from any other parent; a node that is already a child stays once. Throws
    // std::invalid_argument when child is this node or one of its ancestors.
    void addChild(const Ptr &child);
    void removeFromParent();
    // The first node of that name, depth first in child order (this node itself not included).
    Ptr childNode(std::string_view name, bool recursive = true) const;
    // Every node below this one, depth first in child order.
    std::vector<Ptr> descendants() const;
    // Takes the children down first, then detaches this node and drops its geometry.
    void teardownRecursively();

    // Model transform.
    glm::vec3 position() const { return position_.value(); }
    void setPosition(const glm::vec3 &position) { position_.set(position); }
    glm::quat orientation() const { return orientation_.value(); }
    // A quaternion of (nearly) zero length counts as no rotation.
    void setOrientation(const glm::quat &orientation);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3 &angles);
    glm::vec3 scale() const { return scale_.value(); }
    void setScale(const glm::vec3 &scale) { scale_.set(scale); }
    void setScale(float uniform) { scale_.set(glm::vec3(uniform)); }
    float opacity() const { return opacity_.value(); }
    void setOpacity(float opacity) { opacity_.set(opacity); }

    // Presented values: the model values, or where a transaction's animation has got to.
    glm::vec3 presentedPosition() const { return position_.presented(); }
    glm::quat presentedOrientation() const { return orientation_.presented(); }
    glm::vec3 presentedScale() const { return scale_.presented(); }
    float presentedOpacity() const { return opacity_.presented(); }
    // The presented opacity times that of every ancestor: how opaque the node is drawn.
    float presentedWorldOpacity() const;
    void removeAllAnimations();

    glm::mat4 transform() const;
    glm::mat4 presentedTransform() const;
    glm::mat4 worldTransform() const;
    // Presented transforms up the chain, with the constraints applied.
    glm::mat4 presentationWorldTransform() const;

    glm::vec3 worldPosition() const;
    void setWorldPosition(const glm::vec3 &position);
    glm::quat worldOrientation() const;
    void setWorldOrientation(const glm::quat &orientation);

    // Visibility and filtering.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    std::uint32_t categoryBitMask() const { return categoryBitMask_; }
    void setCategoryBitMask(std::uint32_t mask) { categoryBitMask_ = mask; }
    bool castsShadow() const { return castsShadow_; }
    void setCastsShadow(bool casts) { castsShadow_ = casts; }

    // Attached objects.
    const Geometry::Ptr &geometry() const { return geometry_; }
    void setGeometry(Geometry::Ptr geometry) { geometry_ = std::move(geometry); }
    const Camera::Ptr &camera() const { return camera_; }
    void setCamera(Camera::Ptr camera) { camera_ = std::move(camera); }
    const Light::Ptr &light() const { return light_; }
    void setLight(Light::Ptr light) { light_ = std::move(light); }
    const std::vector<std::shared_ptr<Constraint>> &constraints() const { return constraints_; }
    void setConstraints(std::vector<std::shared_ptr<Constraint>> constraints) { constraints_ = std::move(constraints); }

    std::optional<std::string> attribute(const std::string &key) const;
    void setAttribute(const std::string &key, std::string value) { attributes_[key] = std::move(value); }

    // The box around this node's geometry and its children's, in this node's coordinates; a node
    // with nothing to measure gives the zero box.
    BoundingBox boundingBox() const;
    // One new node with this node's name, transform and flags whose geometry merges the geometries of
    // this node and every node below it, in this node's coordinates.
    Ptr flattenedClone() const;

    // Actions run on the scene clock while the node is in a scene that is updated. An action of
    // duration 0 applies at once and calls its completion before runAction returns.
    void runAction(std::shared_ptr<const NodeAction> action, std::function<void()> completion = {});
    void removeAllActions();
    bool hasActions() const;
    // How many actions with a duration have been started on any node so far.
    static std::uint64_t actionsStarted();
    // Advances this node's actions to the scene time now; called by Scene::update.
    void updateActions(double now);

private:
    struct RunningAction;

    BoundingBox contentBounds() const;

    std::string name_;
    std::weak_ptr<Node> parent_;
    std::vector<Ptr> children_;

    AnimatableValue<glm::vec3> position_{glm::vec3(0)};
    AnimatableValue<glm::quat> orientation_{glm::quat(1, 0, 0, 0)};
    AnimatableValue<glm::vec3> scale_{glm::vec3(1)};
    AnimatableValue<float> opacity_{1.0f};

    bool hidden_ = false;
    std::uint32_t categoryBitMask_ = 1;
    bool castsShadow_ = true;

    Geometry::Ptr geometry_;
    Camera::Ptr camera_;
    Light::Ptr light_;
    std::vector<std::shared_ptr<Constraint>> constraints_;
    std::map<std::string, std::string> attributes_;
    std::vector<RunningAction> actions_;
};

} // namespace scene
