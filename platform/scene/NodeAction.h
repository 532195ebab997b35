#pragma once

#include <memory>

namespace scene {

class Node;

// One run of an action on a node, started when the action starts on it.
class ActionRun {
public:
    virtual ~ActionRun() = default;
    // Brings the node to where the action is after elapsed seconds (0 <= elapsed <= duration).
    virtual void advance(Node &node, double elapsed) = 0;
};

// What a node runs over time: a duration and a run started on the node. The node knows its actions only
// through this; the actions themselves (Action) are built on the node.
class NodeAction {
public:
    virtual ~NodeAction() = default;

    double duration() const { return duration_; }

    virtual std::unique_ptr<ActionRun> start(Node &node) const = 0;

protected:
    explicit NodeAction(double duration) : duration_(duration > 0 ? duration : 0) {}

private:
    double duration_;
};

} // namespace scene
