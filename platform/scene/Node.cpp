/*
 * Keeps a tree of nodes consistent and computes transforms, bounds and opacity by recursion, up
 * through the weak parent links or down through the children. Nothing is cached, so each world
 * query walks the chain again and sees the current values. Transform setters go through the
 * animatable values, which hold a model value and a presented one; the presented functions read
 * the latter. Actions are started by runAction, stepped by updateActions and change the node
 * inside a transaction of zero duration, so their steps are not animated a second time.
 */
#include "platform/scene/Node.h"

#include "platform/scene/Constraint.h"
#include "platform/scene/GeometryMerger.h"
#include "platform/scene/NodeAction.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/Transaction.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace scene {

namespace {

// Numbers the actions started, process-wide.
std::atomic<std::uint64_t> startedActions = 0;

// Scale applies first, then rotation, then translation. With scale 2, a 90 degree turn about y and
// position (0, 0, 5), the point (1, 0, 0) goes to (2, 0, 0), then (0, 0, -2), then (0, 0, 3).
glm::mat4 compose(const glm::vec3 &position, const glm::quat &orientation, const glm::vec3 &scale)
{
    return glm::translate(glm::mat4(1), position) * glm::mat4_cast(orientation) * glm::scale(glm::mat4(1), scale);
}

// Applies changes made by actions at once, whatever transaction is open.
class ImmediateChanges {
public:
    ImmediateChanges()
    {
        Transaction::begin();
        Transaction::setAnimationDuration(0);
    }
    // Committing in the destructor closes the transaction on every way out of the scope, early
    // returns and exceptions included.
    ~ImmediateChanges() { Transaction::commit(); }
};

} // namespace

struct Node::RunningAction {
    std::shared_ptr<const NodeAction> action;
    std::unique_ptr<ActionRun> run;
    // Scene time at which the action was started; elapsed time is measured from here.
    double start;
    std::function<void()> completion;
    // Identifies the entry even when its index in actions_ has shifted.
    std::uint64_t id;
};

Node::Node(std::string name) : name_(std::move(name)) {}

// Defined here because destroying actions_ needs the complete RunningAction, which the header only
// declares.
Node::~Node() = default;

void Node::addChild(const Ptr &child)
{
    if (!child || child->parent().get() == this)
        return;
    // Starts at this node itself, so adding a node to itself is refused too. The check comes
    // before any link changes, so a throw leaves both trees as they were.
    for (const Node *n = this; n; n = n->parent_.lock().get())
        if (n == child.get())
            throw std::invalid_argument("a node cannot be added below itself");
    // Must precede the assignment of parent_, because removeFromParent reads the old link and then
    // clears it.
    child->removeFromParent();
    child->parent_ = weak_from_this();
    children_.push_back(child);
}

void Node::removeFromParent()
{
    const Ptr parent = parent_.lock();
    parent_.reset();
    if (!parent)
        return;
    auto &siblings = parent->children_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const Ptr &n) { return n.get() == this; }),
                   siblings.end());
}

Node::Ptr Node::childNode(std::string_view name, bool recursive) const
{
    for (const auto &child : children_) {
        if (child->name_ == name)
            return child;
        if (recursive)
            if (Ptr found = child->childNode(name, true))
                return found;
    }
    return nullptr;
}

std::vector<Node::Ptr> Node::descendants() const
{
    std::vector<Ptr> result;
    for (const auto &child : children_) {
        result.push_back(child);
        const auto below = child->descendants();
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

void Node::teardownRecursively()
{
    // A copy, since each child erases itself from children_ during its own teardown, which would
    // invalidate the loop's iterators.
    const auto children = children_;
    for (const auto &child : children)
        child->teardownRecursively();
    removeFromParent();
    geometry_.reset();
}

void Node::setOrientation(const glm::quat &orientation)
{
    const float length = glm::length(orientation);
    // Stores a unit quaternion: (2, 0, 0, 0) becomes (1, 0, 0, 0). A NaN length fails the first
    // test and an infinite one the second, and both give the identity.
    orientation_.set(length > 1e-12f && std::isfinite(length) ? orientation / length : glm::quat(1, 0, 0, 0));
}

glm::vec3 Node::eulerAngles() const
{
    glm::vec3 angles;
    // The angles describe the same rotation but may differ from those set: a pitch of 120 degrees
    // comes back as pitch 60 with yaw and roll turned by 180.
    glm::extractEulerAngleYXZ(glm::mat4_cast(orientation()), angles.y, angles.x, angles.z);
    return angles;
}

void Node::setEulerAngles(const glm::vec3 &angles)
{
    setOrientation(glm::quat_cast(glm::eulerAngleYXZ(angles.y, angles.x, angles.z)));
}

float Node::presentedWorldOpacity() const
{
    const Ptr parent = parent_.lock();
    return parent ? parent->presentedWorldOpacity() * presentedOpacity() : presentedOpacity();
}

void Node::removeAllAnimations()
{
    position_.removeAnimation();
    orientation_.removeAnimation();
    scale_.removeAnimation();
    opacity_.removeAnimation();
}

glm::mat4 Node::transform() const
{
    return compose(position(), orientation(), scale());
}

glm::mat4 Node::presentedTransform() const
{
    return compose(presentedPosition(), presentedOrientation(), presentedScale());
}

glm::mat4 Node::worldTransform() const
{
    const Ptr parent = parent_.lock();
    return parent ? parent->worldTransform() * transform() : transform();
}

glm::mat4 Node::presentationWorldTransform() const
{
    const Ptr parent = parent_.lock();
    const glm::mat4 parentWorld = parent ? parent->presentationWorldTransform() : glm::mat4(1);
    if (constraints_.empty())
        return parentWorld * presentedTransform();

    // Constraints work in world space and change only the orientation; the position stays where
    // the parent puts it.
    const glm::vec3 worldPosition = parentWorld * glm::vec4(presentedPosition(), 1);
    const glm::quat parentOrientation = glm::normalize(glm::quat_cast(glm::mat3(parentWorld)));
    glm::quat world = parentOrientation * presentedOrientation();
    // Each constraint receives the orientation left by the one before, so their order in the list
    // matters.
    for (const auto &constraint : constraints_)
        world = constraint->worldOrientation(worldPosition, world);
    // Back into the parent's space, because parentWorld is multiplied in again below.
    const glm::quat local = glm::inverse(parentOrientation) * world;
    return parentWorld * compose(presentedPosition(), local, presentedScale());
}

glm::vec3 Node::worldPosition() const
{
    return glm::vec3(worldTransform()[3]);
}

void Node::setWorldPosition(const glm::vec3 &position)
{
    const Ptr parent = parent_.lock();
    // Needs an invertible parent transform, so no ancestor may have a zero scale on an axis.
    setPosition(parent ? glm::vec3(glm::inverse(parent->worldTransform()) * glm::vec4(position, 1)) : position);
}

glm::quat Node::worldOrientation() const
{
    const Ptr parent = parent_.lock();
    // Multiplies the orientations alone instead of reading them out of the world matrix, so scales
    // play no part.
    return parent ? parent->worldOrientation() * orientation() : orientation();
}

void Node::setWorldOrientation(const glm::quat &orientation)
{
    const Ptr parent = parent_.lock();
    // Removes the parent's rotation first: under a parent yawed by 30 degrees, a world yaw of 90
    // is stored as 60.
    setOrientation(parent ? glm::inverse(parent->worldOrientation()) * orientation : orientation);
}

std::optional<std::string> Node::attribute(const std::string &key) const
{
    const auto it = attributes_.find(key);
    return it == attributes_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

BoundingBox Node::boundingBox() const
{
    const BoundingBox box = contentBounds();
    return box.isEmpty() ? BoundingBox{glm::vec3(0), glm::vec3(0)} : box;
}

// May return an empty box, which boundingBox turns into the zero box only for the outermost
// caller. Doing that here would stretch a parent's box to the origin of a child that has no
// geometry.
BoundingBox Node::contentBounds() const
{
    BoundingBox box;
    if (geometry_)
        box.add(geometry_->boundingBox());
    for (const auto &child : children_)
        box.add(child->contentBounds().transformed(child->transform()));
    return box;
}

Node::Ptr Node::flattenedClone() const
{
    auto clone = make(name_);
    clone->setPosition(position());
    clone->setOrientation(orientation());
    clone->setScale(scale());
    clone->setOpacity(opacity());
    clone->hidden_ = hidden_;
    clone->categoryBitMask_ = categoryBitMask_;
    clone->castsShadow_ = castsShadow_;

    GeometryMerger merger;
    std::function<void(const Node &, const glm::mat4 &)> collect = [&](const Node &node, const glm::mat4 &m) {
        if (node.geometry_)
            merger.add(*node.geometry_, m);
        for (const auto &child : node.children_)
            collect(*child, m * child->transform());
    };
    // Starts from the identity because the clone carries this node's own transform; including it
    // here would apply it twice.
    collect(*this, glm::mat4(1));
    if (!merger.isEmpty())
        clone->setGeometry(merger.take());
    return clone;
}

void Node::runAction(std::shared_ptr<const NodeAction> action, std::function<void()> completion)
{
    if (!action)
        return;
    ImmediateChanges immediate;
    auto run = action->start(*this);
    if (action->duration() <= 0) {
        // A single advance at time 0 applies the whole action, which never enters actions_. The
        // completion runs while the immediate transaction is still open.
        run->advance(*this, 0);
        if (completion)
            completion();
        return;
    }
    actions_.push_back(
        {std::move(action), std::move(run), SceneClock::time(), std::move(completion), ++startedActions});
}

void Node::removeAllActions()
{
    // Drops the actions where they stand, without calling their completions.
    actions_.clear();
}

bool Node::hasActions() const
{
    return !actions_.empty();
}

std::uint64_t Node::actionsStarted()
{
    return startedActions.load();
}

void Node::updateActions(double now)
{
    // A completion may release the last outside reference to this node, so it is held until the
    // end. The node must already be owned by a shared_ptr.
    const Ptr keepAlive = shared_from_this();
    ImmediateChanges immediate;
    std::vector<std::uint64_t> finished;
    std::vector<std::function<void()>> completions;
    const std::size_t count = actions_.size();
    for (std::size_t i = 0; i < count && i < actions_.size(); ++i) {
        RunningAction &running = actions_[i];
        const double duration = running.action->duration();
        const double elapsed = now - running.start;
        // The clamp makes the last step land exactly on the end: with duration 2, start 10 and now
        // 13, elapsed is 3 but the run gets 2 and then counts as finished.
        running.run->advance(*this, std::clamp(elapsed, 0.0, duration));
        if (elapsed >= duration) {
            finished.push_back(running.id);
            completions.push_back(std::move(running.completion));
        }
    }
    std::erase_if(actions_, [&finished](const RunningAction &a) {
        return std::find(finished.begin(), finished.end(), a.id) != finished.end();
    });
    // Completions run after the finished entries are gone and the loop is over, so they can start
    // or remove actions on this node, and hasActions no longer counts the finished ones.
    for (auto &completion : completions)
        if (completion)
            completion();
}

} // namespace scene
