#pragma once

#include <QImage>

#include <optional>
#include <vector>

// Lays the frames of a recording on the video's fixed time grid. Slot n covers the scene time
// t0 + n × D, t0 being the time the recording started; each slot shows the latest frame drawn by then
// (slots before the first frame show the first).
// When drawing lags behind the grid, or the view draws nothing because nothing changes, that frame
// repeats for the slots it covers, so the video lasts as long as the recording did.
class FramePacer {
public:
    struct Slot {
        QImage image;
        qint64 presentationTime; // units of 1/timeScale s
    };

    // frameDuration: D in units of 1/timeScale s.
    FramePacer(int frameDuration, int timeScale);

    // The recording starts at startTime; without a start it starts with its first frame.
    void start(double startTime) { startTime_ = startTime; }

    // A frame drawn at sceneTime (frames arrive in the order drawn): answers the slots that the frame
    // before it covers, which are now complete.
    std::vector<Slot> add(QImage frame, double sceneTime);
    // The recording ends at endTime: answers the rest of the slots up to it, at least one when any
    // frame arrived.
    std::vector<Slot> finish(double endTime);

    bool hasFrame() const { return !latest_.isNull(); }
    // Slots answered so far.
    qint64 slotCount() const { return next_; }

private:
    double slotTime(qint64 slot) const;
    std::vector<Slot> slotsBefore(double time, bool including);

    int frameDuration_;
    int timeScale_;
    std::optional<double> startTime_;
    QImage latest_;
    qint64 next_ = 0;
};
