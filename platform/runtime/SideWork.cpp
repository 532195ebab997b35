#include "platform/runtime/SideWork.h"

#include <QThreadPool>

namespace sidework {

QThreadPool &pool()
{
    static QThreadPool *const made = [] {
        auto *threads = new QThreadPool;
        threads->setObjectName(QStringLiteral("side work"));
        return threads;
    }();
    return *made;
}

} // namespace sidework
