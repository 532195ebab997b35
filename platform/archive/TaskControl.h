#pragma once

#include <functional>
#include <stop_token>

namespace archive {

// What the caller of a long archive operation hands in: where progress goes and how to stop the work.
struct TaskControl {
    // Fraction done in [0, 1], never decreasing, ending at 1 on success. Called on a working thread, one call at a
    // time.
    std::function<void(double fraction)> progress;
    // A requested stop ends the operation with ArchiveError::Kind::cancelled and leaves nothing behind.
    std::stop_token stop;
};

} // namespace archive
