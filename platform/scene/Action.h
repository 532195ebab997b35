#pragma once

#include "platform/scene/NodeAction.h"
#include "platform/scene/TimingMode.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace scene {

// A reusable description of a change over time. Starting it on a node captures the node's values at
// that moment; the timing mode maps the action's own time before it is applied.
class Action : public NodeAction {
public:
    using Ptr = std::shared_ptr<Action>;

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

    TimingMode timingMode() const { return timingMode_; }
    void setTimingMode(TimingMode mode) { timingMode_ = mode; }

protected:
    explicit Action(double duration) : NodeAction(duration) {}
    // The action's own time after elapsed seconds, through its timing mode.
    double timed(double elapsed) const;

private:
    TimingMode timingMode_ = TimingMode::linear;
};

} // namespace scene
