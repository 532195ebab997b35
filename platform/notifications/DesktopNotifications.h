#pragma once

namespace notifications {

// Desktop notifications may be shown: the freedesktop notification service is on the session bus.
bool desktopNotificationsAuthorized();

} // namespace notifications
