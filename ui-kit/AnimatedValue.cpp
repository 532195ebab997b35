/*
 * Drives a number towards a target by rescheduling a one-shot tick for as long as an animation is
 * running. animate records the starting state, tick computes the next value from a spring or a
 * timing curve, and publish stores it and signals the change. Progress follows the scheduler's
 * clock rather than a count of ticks, so a late tick does not slow the motion.
 */
#include "ui-kit/AnimatedValue.h"

#include <cmath>

namespace {

constexpr double settleThreshold = 1e-3;


} // namespace

AnimatedValue::AnimatedValue(double initial, QObject *parent, Scheduler &scheduler)
    : QObject(parent), scheduler_(scheduler), value_(initial), target_(initial)
{
}

void AnimatedValue::setValue(double value)
{
    // A tick already scheduled still fires, finds nothing running and returns.
    running_.reset();
    target_ = value;
    velocity_ = 0;
    publish(value);
}

void AnimatedValue::animate(double target, const Animation &animation)
{
    const auto now = scheduler_.now();
    target_ = target;
    // The spring works relative to the target: moving from 3 to 10 starts at displacement -7, with
    // the velocity left by the previous motion.
    running_ = Running{animation, now, now, value_, {value_ - target, velocity_}};
    scheduleTick();
}

void AnimatedValue::scheduleTick()
{
    // Retargeting before the next tick reuses the pending one, so two chains of ticks never run
    // side by side.
    if (tickPending_)
        return;
    tickPending_ = true;
    scheduler_.after(frameInterval, this, [this] {
        tickPending_ = false;
        tick();
    });
}

void AnimatedValue::tick()
{
    if (!running_)
        return;
    const auto now = scheduler_.now();
    Running &run = *running_;
    bool finished = false;
    double next = target_;
    if (const auto *spring = std::get_if<Spring>(&run.animation.kind())) {
        run.spring = spring->advance(run.spring, std::chrono::duration<double>(now - run.last).count());
        velocity_ = run.spring.velocity;
        next = target_ + run.spring.displacement;
        finished = std::abs(run.spring.displacement) < settleThreshold
                   && std::abs(run.spring.velocity) < settleThreshold;
    } else {
        const auto &curve = std::get<TimingCurve>(run.animation.kind());
        double t = curve.duration > 0 ? std::chrono::duration<double>(now - run.start).count() / curve.duration : 1;
        if (curve.repeatsForever) {
            const double cycle = std::floor(t);
            t -= cycle;
            // Odd cycles play backwards: t = 1.25 is cycle 1 at 0.25, which becomes 0.75.
            if (curve.autoreverses && std::fmod(cycle, 2.0) == 1.0)
                t = 1 - t;
        } else if (t >= 1) {
            t = 1;
            finished = true;
        }
        velocity_ = 0;
        next = run.from + (target_ - run.from) * curve.easing.valueForProgress(t);
    }
    run.last = now;
    // Nothing may use run after publish, since a slot can call setValue or animate and replace
    // what it refers to.
    if (!finished) {
        scheduleTick();
        publish(next);
        return;
    }
    // Cleared before publishing, so that an animation started by a slot is not thrown away.
    // Publishing the target itself removes the remainder left under the threshold.
    running_.reset();
    velocity_ = 0;
    publish(target_);
    Q_EMIT settled();
}

void AnimatedValue::publish(double value)
{
    if (value == value_)
        return;
    value_ = value;
    Q_EMIT valueChanged(value_);
}

#include "moc_AnimatedValue.cpp"
