/*
 * Estimates a velocity from the latest pointer samples of a drag and, after release, passes
 * shrinking displacements to the move callback on each timer tick. A drag runs through begin,
 * sample and release in that order; begin also ends a glide still under way.
 */
#include "platform/map/PanInertia.h"

#include <cmath>

namespace geo {

namespace {
constexpr qint64 sampleWindowMs = 100;
constexpr double timeConstantSeconds = 0.3;
constexpr double restingSpeed = 15; // points per second
constexpr int frameMs = 16;
} // namespace

PanInertia::PanInertia(std::function<void(QPointF)> move, QObject *parent) : QObject(parent), move_(std::move(move))
{
    timer_.setInterval(frameMs);
    connect(&timer_, &QTimer::timeout, this, &PanInertia::step);
    clock_.start();
}

void PanInertia::begin(const QPointF &position)
{
    stop();
    samples_.clear();
    sample(position);
}

void PanInertia::sample(const QPointF &position)
{
    const qint64 now = clock_.elapsed();
    samples_.push_back({position, now});
    // Two samples stay however old they are, as release needs a pair to measure a velocity.
    while (samples_.size() > 2 && now - samples_.front().time > sampleWindowMs)
        samples_.pop_front();
}

void PanInertia::release()
{
    if (samples_.size() < 2)
        return;
    const Sample &first = samples_.front();
    const Sample &last = samples_.back();
    const qint64 span = last.time - first.time;
    // A pause before release means the pointer came to rest.
    if (span <= 0 || clock_.elapsed() - last.time > sampleWindowMs)
        return;
    velocity_ = (last.position - first.position) * (1000.0 / double(span));
    if (std::hypot(velocity_.x(), velocity_.y()) < restingSpeed)
        return;
    lastStep_ = clock_.elapsed();
    timer_.start();
}

void PanInertia::stop()
{
    timer_.stop();
    velocity_ = {};
}

void PanInertia::step()
{
    const qint64 now = clock_.elapsed();
    // Measured time keeps the distance right when ticks come late: at 300 points per second, 20 ms
    // moves 6 points and leaves about 94% of the speed.
    const double dt = double(now - lastStep_) / 1000.0;
    lastStep_ = now;
    move_(velocity_ * dt);
    velocity_ *= std::exp(-dt / timeConstantSeconds);
    if (std::hypot(velocity_.x(), velocity_.y()) < restingSpeed)
        stop();
}

} // namespace geo
