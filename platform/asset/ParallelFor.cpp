/*
 * Runs index-based tasks on a private thread pool and blocks until all have finished, flagging a
 * thread while it is inside a task so that nested use can be detected.
 */
#include "platform/asset/ParallelFor.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>
#include <utility>
#include <vector>

namespace asset {

namespace {
QThreadPool &pool()
{
    static QThreadPool instance;
    return instance;
}

thread_local bool runningTask = false;
} // namespace

unsigned workerCount()
{
    return unsigned(pool().maxThreadCount());
}

bool inParallelTask()
{
    return runningTask;
}

void parallelFor(std::size_t count, const std::function<void(std::size_t)> &task)
{
    // A single task runs directly on the caller and leaves runningTask as it was.
    if (count == 1) {
        task(0);
        return;
    }
    // A count of 0 gives an empty sequence, so no task runs.
    std::vector<std::size_t> indices(count);
    std::iota(indices.begin(), indices.end(), std::size_t(0));
    QtConcurrent::blockingMap(&pool(), indices, [&task](std::size_t i) {
        // The waiting thread may run tasks itself: it is back outside them afterwards.
        const bool outer = std::exchange(runningTask, true);
        task(i);
        runningTask = outer;
    });
}

} // namespace asset
