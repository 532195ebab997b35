/*
 * Turns frames drawn at uneven times into evenly spaced slots. add() closes the slots before the
 * new frame's time with the previous image, and finish() closes the remainder; next_ carries the
 * position between calls, so no slot is answered twice.
 */
#include "scene/recording/FramePacer.h"

FramePacer::FramePacer(int frameDuration, int timeScale) : frameDuration_(frameDuration), timeScale_(timeScale) {}

double FramePacer::slotTime(qint64 slot) const
{
    // With D = 20 and a scale of 600, slot 3 lies 60 / 600 = 0.1 s after the start. startTime_
    // must be set; slotsBefore() tests latest_ first, and add() sets the start before it.
    return *startTime_ + double(slot * frameDuration_) / timeScale_;
}

std::vector<FramePacer::Slot> FramePacer::slotsBefore(double time, bool including)
{
    std::vector<Slot> ready;
    while (!latest_.isNull() && (slotTime(next_) < time || (including && slotTime(next_) <= time))) {
        ready.push_back({latest_, next_ * frameDuration_});
        ++next_;
    }
    return ready;
}

std::vector<FramePacer::Slot> FramePacer::add(QImage frame, double sceneTime)
{
    if (!startTime_)
        startTime_ = sceneTime;
    // Slots before the first frame show it.
    if (latest_.isNull())
        latest_ = frame;
    // The bound is exclusive, so a slot exactly at sceneTime shows the new frame. With D = 20,
    // scale 600 and frames at 0 and 0.1 s, the second add() answers slots 0 to 2 with the first
    // image, at 0, 20 and 40.
    std::vector<Slot> ready = slotsBefore(sceneTime, false);
    latest_ = std::move(frame);
    return ready;
}

std::vector<FramePacer::Slot> FramePacer::finish(double endTime)
{
    std::vector<Slot> ready = slotsBefore(endTime, true);
    // An end time before the start closes no slot, so a lone frame still gets slot 0.
    if (next_ == 0 && !latest_.isNull()) {
        ready.push_back({latest_, 0});
        ++next_;
    }
    return ready;
}
