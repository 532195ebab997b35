#pragma once

#include <QByteArray>

#include <functional>

namespace notifications {

// The platform's push service, which hands this installation a device token for remote notifications.
class PushProvider {
public:
    virtual ~PushProvider() = default;

    // Asks the push service for the device token; onToken runs on the main thread when one arrives.
    virtual void registerForRemoteNotifications(std::function<void(QByteArray deviceToken)> onToken) = 0;

    // The provider of this platform; null where there is no push service, as on Linux.
    static PushProvider *platform();
};

} // namespace notifications
