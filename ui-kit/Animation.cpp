/*
 * Solves the damped spring in closed form and builds the timed curves. Because advance is exact
 * for any step, splitting an interval into several calls gives the same motion as one call, apart
 * from rounding. Results are returned as new values, and neither the spring nor the source
 * animation changes.
 */
#include "ui-kit/Animation.h"

#include <QPointF>

#include <cmath>
#include <numbers>

Spring::State Spring::advance(State s, double t) const
{
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = dampingFraction;
    const double x0 = s.displacement, v0 = s.velocity;
    // Underdamped: a decaying oscillation, with b chosen so that the velocity at t = 0 equals v0.
    if (zeta < 1) {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        const double b = (v0 + zeta * omega * x0) / wd;
        const double c = std::cos(wd * t), sn = std::sin(wd * t);
        const double x = decay * (x0 * c + b * sn);
        const double v = decay * ((-x0 * wd * sn + b * wd * c) - zeta * omega * (x0 * c + b * sn));
        return {x, v};
    }
    // Critical damping needs its own form, as both other branches would divide by zero here.
    if (zeta == 1) {
        const double decay = std::exp(-omega * t);
        const double b = v0 + omega * x0;
        return {decay * (x0 + b * t), decay * (b - omega * (x0 + b * t))};
    }
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * omega + root, r2 = -zeta * omega - root;
    // The coefficients solve c1 + c2 = x0 and c1 * r1 + c2 * r2 = v0, which matches the starting
    // state.
    const double c2 = (v0 - r1 * x0) / (r2 - r1);
    const double c1 = x0 - c2;
    return {c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t), c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t)};
}

namespace {

QEasingCurve cubicBezier(QPointF c1, QPointF c2)
{
    // The spline starts implicitly at (0, 0) and the segment ends at (1, 1), so progress 0 and 1
    // map to themselves.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

} // namespace

Animation Animation::easeIn(double duration)
{
    return Animation(TimingCurve{duration, cubicBezier({0.42, 0}, {1, 1})});
}

Animation Animation::easeOut(double duration)
{
    return Animation(TimingCurve{duration, cubicBezier({0, 0}, {0.58, 1})});
}

Animation Animation::easeInOut(double duration)
{
    return Animation(TimingCurve{duration, cubicBezier({0.42, 0}, {0.58, 1})});
}

Animation Animation::repeatForever(bool autoreverses) const
{
    Animation copy = *this;
    // A spring has no duration to repeat, so it comes back as an unchanged copy.
    if (auto *curve = std::get_if<TimingCurve>(&copy.kind_)) {
        curve->repeatsForever = true;
        curve->autoreverses = autoreverses;
    }
    return copy;
}
