#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/TimingMode.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace scene::render {

// A view's move from one point of view to another over a transaction's duration: the eye starts
// where the old point of view was presented and ends on the new one (followed while it moves),
// with position, orientation, field of view and orthographic scale in between.
class PointOfViewGlide {
public:
    // Starts a glide when the current transaction has a duration and both nodes carry a camera;
    // returns whether one started. The transaction's completion waits for the glide's end.
    bool start(const Node &from, const Node::Ptr &to);
    void stop() { glide_.reset(); }

    // The eye at the scene clock's time: a detached node with its own camera, or null when no
    // glide runs or it has ended.
    Node::Ptr eye() const;
    bool isRunning() const;

private:
    struct Glide {
        Node::Ptr to;
        glm::vec3 position;
        glm::quat orientation;
        double fieldOfView;
        double orthographicScale;
        double start;
        double duration;
        TimingMode timing;
    };
    std::optional<Glide> glide_;
};

} // namespace scene::render
