#pragma once

#include <QCoreApplication>

namespace bench {

// Runs the event loop until done is set: what a benchmark waits on while the measured work finishes.
inline void spinUntil(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace bench
