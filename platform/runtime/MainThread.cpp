/*
 * Queues work on the event loop of a context object's thread, by default the application object's;
 * run skips the queue when already on the main thread.
 */
#include "platform/runtime/MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace mainthread {

bool isCurrent()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void post(std::function<void()> work)
{
    // Needs a living application object, since the instance is dereferenced.
    post(*QCoreApplication::instance(), std::move(work));
}

void post(QObject &context, std::function<void()> work)
{
    QMetaObject::invokeMethod(&context, std::move(work), Qt::QueuedConnection);
}

void run(std::function<void()> work)
{
    if (isCurrent())
        work();
    else
        post(std::move(work));
}

} // namespace mainthread
