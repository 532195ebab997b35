#pragma once

#include "platform/scene/SceneClock.h"
#include "platform/scene/TimingMode.h"
#include "platform/scene/Transaction.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace scene {

inline float interpolate(float a, float b, double t)
{
    return a + (b - a) * float(t);
}
inline double interpolate(double a, double b, double t)
{
    return a + (b - a) * t;
}
inline glm::vec3 interpolate(const glm::vec3 &a, const glm::vec3 &b, double t)
{
    return a + (b - a) * float(t);
}
inline glm::quat interpolate(const glm::quat &a, const glm::quat &b, double t)
{
    return glm::normalize(glm::slerp(a, b, float(t)));
}

// A property with a model value and a presented value. Setting it inside a transaction with a
// duration animates the presented value from what it showed at that moment to the new model value;
// otherwise both change at once.
template <typename T>
class AnimatableValue {
public:
    AnimatableValue(T value = T{}) : model_(value) {}

    const T &value() const { return model_; }
    T presented() const { return presentedAt(SceneClock::time()); }

    T presentedAt(double time) const
    {
        if (!animation_ || time >= animation_->start + animation_->duration)
            return model_;
        const double t = applyTiming(animation_->timing, (time - animation_->start) / animation_->duration);
        return interpolate(animation_->from, model_, t);
    }

    void set(const T &value)
    {
        const double duration = Transaction::animationDuration();
        if (duration > 0) {
            const double now = SceneClock::time();
            animation_ = Animation{presentedAt(now), now, duration, Transaction::timingMode()};
            Transaction::noteAnimationEnd(now + duration);
        } else {
            animation_.reset();
        }
        model_ = value;
    }

    bool isAnimating() const { return animation_ && SceneClock::time() < animation_->start + animation_->duration; }
    void removeAnimation() { animation_.reset(); }

private:
    struct Animation {
        T from;
        double start;
        double duration;
        TimingMode timing;
    };
    T model_;
    std::optional<Animation> animation_;
};

} // namespace scene
