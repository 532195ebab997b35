#include "platform/scene/render/PointOfViewGlide.h"

#include "platform/scene/SceneClock.h"
#include "platform/scene/Transaction.h"

#include <glm/mat3x3.hpp>

namespace scene::render {

namespace {

struct Pose {
    glm::vec3 position;
    glm::quat orientation;
};

Pose worldPose(const Node &node)
{
    const glm::mat4 m = node.presentationWorldTransform();
    const glm::mat3 rotation(glm::normalize(glm::vec3(m[0])), glm::normalize(glm::vec3(m[1])),
                             glm::normalize(glm::vec3(m[2])));
    return {glm::vec3(m[3]), glm::normalize(glm::quat_cast(rotation))};
}

} // namespace

bool PointOfViewGlide::start(const Node &from, const Node::Ptr &to)
{
    const double duration = Transaction::animationDuration();
    if (duration <= 0 || !from.camera() || !to || !to->camera()) {
        glide_.reset();
        return false;
    }
    // Starting over from an eye that is itself mid-glide continues from where it is drawn.
    const Node::Ptr current = eye();
    const Node &origin = current ? *current : from;
    const Pose pose = worldPose(origin);
    const double now = SceneClock::time();
    glide_ = Glide{to,
                   pose.position,
                   pose.orientation,
                   origin.camera()->fieldOfView.presented(),
                   origin.camera()->orthographicScale.presented(),
                   now,
                   duration,
                   Transaction::timingMode()};
    Transaction::noteAnimationEnd(now + duration);
    return true;
}

bool PointOfViewGlide::isRunning() const
{
    return glide_ && SceneClock::time() < glide_->start + glide_->duration;
}

Node::Ptr PointOfViewGlide::eye() const
{
    if (!isRunning() || !glide_->to->camera())
        return nullptr;
    const double t = applyTiming(glide_->timing, (SceneClock::time() - glide_->start) / glide_->duration);
    const Pose target = worldPose(*glide_->to);
    const Camera &lens = *glide_->to->camera();

    auto camera = std::make_shared<Camera>(lens);
    camera->fieldOfView = AnimatableValue<double>(interpolate(glide_->fieldOfView, lens.fieldOfView.presented(), t));
    camera->orthographicScale = AnimatableValue<double>(
        interpolate(glide_->orthographicScale, lens.orthographicScale.presented(), t));
    auto node = Node::make();
    node->setCamera(std::move(camera));
    node->setPosition(interpolate(glide_->position, target.position, t));
    node->setOrientation(interpolate(glide_->orientation, target.orientation, t));
    return node;
}

} // namespace scene::render
