#include "platform/runtime/SideWork.h"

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

} // namespace

QThreadPool &pool()
{
    // Destroyed at exit after waiting for the work under way.
    static QThreadPool threads;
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
