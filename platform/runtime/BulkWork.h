#pragma once

#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

// Work nobody waits on frame by frame (compressing, copying, reading ahead, encoding uploads) runs at a lower
// scheduling weight than the interactive (main) thread, so that the main thread wins a core it has to share with
// it. Every pool or thread of such work goes through here.
namespace bulkwork {

// Runs work on the bulk workers, whose threads run at the lowered weight.
void start(std::function<void()> work);

// Lowers the calling thread to the bulk weight for the rest of its life; a thread already as low stays as it is.
// Only for threads made for bulk work: the weight cannot be raised again.
void lowerThisThread();

// The progress of bulk work as the main thread sees it: the work stores its latest fraction from any thread, and
// the main thread picks it up on a timer while this lives. Posting every step instead would take a lock that the
// main thread's event loop needs, which a lowered thread may hold while it waits for a core.
class Progress {
public:
    // Starts picking up: changed runs on the main thread with each new fraction.
    explicit Progress(std::function<void(double fraction)> changed);

    // Stores a fraction; safe from any thread, also once this is gone.
    std::function<void(double fraction)> reporter() const;
    // Hands over the last fraction stored and stops picking up.
    void finish();

private:
    void pickUp();

    std::shared_ptr<std::atomic<double>> latest_;
    std::function<void(double)> changed_;
    double delivered_ = -1;
    QTimer timer_;
};

} // namespace bulkwork
