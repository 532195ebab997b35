#include "platform/runtime/BulkWork.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace bulkwork {

namespace {

// How much nicer than the main thread bulk threads run: a nice-0 thread weighs about ten times a nice-10 one.
constexpr int niceness = 10;
constexpr int lowestNice = 19;
// How often the main thread picks up progress: about two frames.
constexpr int progressPickUpMs = 33;

QThreadPool &pool()
{
    static QThreadPool *const made = [] {
        auto *threads = new QThreadPool;
        threads->setObjectName(QStringLiteral("bulk work"));
        threads->setMaxThreadCount(QThread::idealThreadCount());
        return threads;
    }();
    return *made;
}

} // namespace

void start(std::function<void()> work)
{
    pool().start([work = std::move(work)] {
        lowerThisThread();
        work();
    });
}

void lowerThisThread()
{
#ifdef __linux__
    // Nice values are per thread on Linux: 0 names the calling thread, the process id the main thread.
    errno = 0;
    const int interactive = getpriority(PRIO_PROCESS, id_t(getpid()));
    const int current = getpriority(PRIO_PROCESS, 0);
    const int wanted = std::min(interactive + niceness, lowestNice);
    if (errno == 0 && current < wanted)
        setpriority(PRIO_PROCESS, 0, wanted);
#endif
}

Progress::Progress(std::function<void(double fraction)> changed)
    : latest_(std::make_shared<std::atomic<double>>(0)), changed_(std::move(changed))
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { pickUp(); });
    timer_.start(progressPickUpMs);
}

std::function<void(double fraction)> Progress::reporter() const
{
    return [latest = latest_](double fraction) { latest->store(fraction, std::memory_order_relaxed); };
}

void Progress::finish()
{
    timer_.stop();
    pickUp();
}

void Progress::pickUp()
{
    const double fraction = latest_->load(std::memory_order_relaxed);
    if (fraction != delivered_) {
        delivered_ = fraction;
        changed_(fraction);
    }
}

} // namespace bulkwork
