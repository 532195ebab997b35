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
    static Animation spring(double response, double dampingFraction)
    {
        return Animation(Spring{response, dampingFraction});
    }
    static Animation linear(double duration) { return Animation(TimingCurve{duration, QEasingCurve::Linear}); }
    static Animation easeIn(double duration);
    static Animation easeOut(double duration);
    static Animation easeInOut(double duration);
    // The animation of a change that names none, and the length of a timed curve that names none.
    static Animation standard() { return easeInOut(standardDuration); }
    static constexpr double standardDuration = 0.35;

    // The same timed animation repeated without end, reversing at each end when autoreverses.
    Animation repeatForever(bool autoreverses) const;

    const std::variant<Spring, TimingCurve> &kind() const { return kind_; }

private:
    explicit Animation(std::variant<Spring, TimingCurve> kind) : kind_(std::move(kind)) {}
    std::variant<Spring, TimingCurve> kind_;
};
