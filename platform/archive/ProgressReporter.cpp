/*
 * Adds up bytes from several threads without a lock and takes the mutex only when a new thousandth
 * seems to be reached, so that other calls stay cheap.
 */
#include "platform/archive/ProgressReporter.h"

#include <algorithm>

namespace archive {

ProgressReporter::ProgressReporter(const TaskControl &control, quint64 totalBytes)
    : control_(control), total_(totalBytes)
{
}

void ProgressReporter::advance(quint64 bytes)
{
    const quint64 done = done_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    if (total_ == 0)
        return;
    // Completion is only reported by finish(): a source that grew must not look done early.
    const auto permille = int(double(std::min(done, total_)) / double(total_) * (steps - 1));
    // With 50 of 200 bytes done this is 249, reported as 0.249; the factor of 999 keeps 1000 for
    // finish().
    if (permille > reported_.load(std::memory_order_relaxed))
        report(permille);
}

void ProgressReporter::finish()
{
    report(steps);
}

void ProgressReporter::report(int permille)
{
    if (!control_.progress)
        return;
    std::lock_guard lock(reportMutex_);
    // Another thread may have reported a higher value while this one waited for the lock.
    if (permille <= reported_.load(std::memory_order_relaxed))
        return;
    reported_.store(permille, std::memory_order_relaxed);
    control_.progress(double(permille) / steps);
}

} // namespace archive
