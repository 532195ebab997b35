#pragma once

#include <cstddef>
#include <functional>

namespace asset {

// Runs task(i) for every i in [0, count) on the asset layer's own worker pool and returns when all
// have finished. Tasks must not throw nor call parallelFor themselves.
void parallelFor(std::size_t count, const std::function<void(std::size_t)> &task);

// How many tasks can run at once.
unsigned workerCount();

// Whether the calling thread is running a parallelFor task (which must not start another).
bool inParallelTask();

} // namespace asset
