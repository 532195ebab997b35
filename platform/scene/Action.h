#pragma once

#include "platform/scene/TimingMode.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace scene {

class Node;

// One run of an action on a node, started when the action starts on it.
class ActionRun {
public:
    virtual ~ActionRun() = default;
    // Brings the node to where the action is after elapsed seconds (0 <= elapsed <= duration).
    virtual void advance(Node &node, double elapsed) = 0;
};

// A reusable description of a change over time. Starting it on a node captures the node's values at
// that moment; the timing mode maps the action's own time before it is applied.
class Action {
public:
    using Ptr = std::shared_ptr<Action>;

    virtual ~Action() = default;

    static Ptr scaleTo(float scale, double duration);
    static Ptr moveBy(const glm::vec3 &delta, double duration);
    static Ptr moveTo(const glm::vec3 &position, double duration);
    // Turns by Euler angles (radians) about the node's own axes.
    static Ptr rotateBy(const glm::vec3 &angles, double duration);
    static Ptr fadeOpacityTo(float opacity, double duration);
    static Ptr fadeOpacityBy(float delta, double duration);
    static Ptr fadeIn(double duration);
    static Ptr fadeOut(double duration);
    static Ptr removeFromParent();
    static Ptr wait(double duration);
    // Runs the actions together; lasts as long as the longest.
    static Ptr group(std::vector<Ptr> actions);
    // Runs the actions one after the other.
    static Ptr sequence(std::vector<Ptr> actions);

    double duration() const { return duration_; }
    TimingMode timingMode() const { return timingMode_; }
    void setTimingMode(TimingMode mode) { timingMode_ = mode; }

    virtual std::unique_ptr<ActionRun> start(Node &node) const = 0;

protected:
    explicit Action(double duration) : duration_(duration > 0 ? duration : 0) {}
    // The action's own time after elapsed seconds, through its timing mode.
    double timed(double elapsed) const;

private:
    double duration_;
    TimingMode timingMode_ = TimingMode::linear;
};

} // namespace scene
