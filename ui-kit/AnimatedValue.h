#pragma once

#include "platform/runtime/Scheduler.h"
#include "ui-kit/Animation.h"

#include <QObject>

#include <optional>

// A number that moves to new targets with an animation, ticking about 60 times a second on the
// scheduler's clock. A spring keeps its velocity when the target changes mid-flight.
class AnimatedValue : public QObject {
    Q_OBJECT
public:
    explicit AnimatedValue(double initial, QObject *parent = nullptr, Scheduler &scheduler = Scheduler::main());

    double value() const { return value_; }
    double target() const { return target_; }
    bool isAnimating() const { return running_.has_value(); }

    // Jumps to value at once, ending any animation.
    void setValue(double value);
    // Moves to target with the animation; a timed one starts from the current value.
    void animate(double target, const Animation &animation);

    static constexpr Scheduler::Duration frameInterval{16};

Q_SIGNALS:
    void valueChanged(double value);
    // An animation reached its target (after the last valueChanged).
    void settled();

private:
    struct Running {
        Animation animation;
        Scheduler::TimePoint start;
        Scheduler::TimePoint last;
        double from;
        Spring::State spring;
    };

    void scheduleTick();
    void tick();
    void publish(double value);

    Scheduler &scheduler_;
    double value_;
    double target_;
    double velocity_ = 0;
    std::optional<Running> running_;
    bool tickPending_ = false;
};
