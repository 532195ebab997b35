#pragma once

#include "platform/archive/TaskControl.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>

namespace archive {

// Turns byte counts from one or more working threads into the fractions a TaskControl expects: clamped to
// [0, 1], never decreasing, and at most one report per thousandth so that callers can post each one to a UI.
class ProgressReporter {
public:
    ProgressReporter(const TaskControl &control, quint64 totalBytes);

    // Records that `bytes` more were processed. Safe to call from several threads.
    void advance(quint64 bytes);
    // Reports completion (1).
    void finish();
    bool stopRequested() const { return control_.stop.stop_requested(); }

private:
    void report(int permille);

    static constexpr int steps = 1000;
    const TaskControl &control_;
    const quint64 total_;
    std::atomic<quint64> done_{0};
    std::atomic<int> reported_{-1};
    std::mutex reportMutex_;
};

} // namespace archive
