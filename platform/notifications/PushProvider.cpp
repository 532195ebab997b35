/*
 * Supplies a null provider, so callers must check the result before registering.
 */
#include "platform/notifications/PushProvider.h"

namespace notifications {

PushProvider *PushProvider::platform()
{
    return nullptr;
}

} // namespace notifications
