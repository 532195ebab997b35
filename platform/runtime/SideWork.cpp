#include "platform/runtime/SideWork.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>
#include <vector>

namespace sidework {

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};

bool held = false;

std::vector<Waiting> &waiting()
{
    static std::vector<Waiting> work;
    return work;
}

// Drops the work queued and waits for the work under way while the application object is still whole: a
// picture's paint splits its fills over Qt's painting threads, which go with it, and would wait for them for good.
void drain()
{
    pool().clear();
    pool().waitForDone();
}

} // namespace

QThreadPool &pool()
{
    static QThreadPool threads;
    [[maybe_unused]] static const bool drainedWithTheApplication = [] {
        qAddPostRoutine(drain);
        return true;
    }();
    return threads;
}

void hold()
{
    held = true;
}

void release()
{
    held = false;
    for (Waiting &next : std::exchange(waiting(), {}))
        if (next.context)
            next.work();
}

void whenFree(QObject *context, std::function<void()> work)
{
    if (held)
        waiting().push_back({context, std::move(work)});
    else
        work();
}

} // namespace sidework
