#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

// Spins the event loop until condition holds or the timeout passes; returns the condition.
template <class F>
bool waitFor(F &&condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(1);
    }
    return true;
}

// Runs every block already queued on the main thread, and those they queue in turn.
inline void drainMainThread()
{
    for (int round = 0; round < 3; ++round) {
        bool ran = false;
        QMetaObject::invokeMethod(
            qApp, [&] { ran = true; }, Qt::QueuedConnection);
        waitFor([&] { return ran; });
    }
}
