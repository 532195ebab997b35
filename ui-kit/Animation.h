#pragma once

#include <QEasingCurve>

#include <variant>

// A damped spring of unit mass pulling a value to its target: response is the period of the
// undamped oscillation in seconds, dampingFraction 1 is critical damping, below 1 overshoots.
struct Spring {
    double response;
    double dampingFraction;

    struct State {
        double displacement; // from the target
        double velocity;     // per second
    };
    // The state t seconds after state.
    State advance(State state, double t) const;
};

// A timed curve: duration in seconds, easing, optionally repeated for ever.
struct TimingCurve {
    double duration;
    QEasingCurve easing;
    bool repeatsForever = false;
    bool autoreverses = false;
};

// How a change of an animated value runs.
class Animation {
public:
    static Animation spring(double response, double dampingFraction) { return Animation(Spring{response, dampingFraction}); }
    static Animation linear(double duration) { return Animation(TimingCurve{duration, QEasingCurve::Linear}); }

    // The same timed animation repeated without end, reversing at each end when autoreverses.
    Animation repeatForever(bool autoreverses) const;

    const std::variant<Spring, TimingCurve> &kind() const { return kind_; }

private:
    explicit Animation(std::variant<Spring, TimingCurve> kind) : kind_(std::move(kind)) {}
    std::variant<Spring, TimingCurve> kind_;
};
