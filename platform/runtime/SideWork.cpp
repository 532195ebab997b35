#include "platform/runtime/SideWork.h"

#include <QThreadPool>

namespace sidework {

QThreadPool &pool()
{
    // Destroyed at exit after waiting for the work under way.
    static QThreadPool threads;
    return threads;
}

} // namespace sidework
