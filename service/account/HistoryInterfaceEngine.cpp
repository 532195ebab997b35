/*
 * Implements the interface setters by pushing each new value onto the history of its kind. They
 * share publish, except for setBaseView, which needs a hook between the signal and the push.
 */
#include "service/account/HistoryInterfaceEngine.h"

HistoryInterfaceEngine::HistoryInterfaceEngine(BaseViewValue initialBaseView, QObject *parent)
    : InterfaceEngine(parent), baseView_(std::move(initialBaseView))
{
}

void HistoryInterfaceEngine::limitTransientHistories(std::size_t limit)
{
    modal_.setLimit(limit);
    toast_.setLimit(limit);
    overlayView_.setLimit(limit);
    notification_.setLimit(limit);
    baseView_.setLimit(limit);
}

// The signal comes before the push, so a directly connected slot that reads the property still
// gets the old value; it has to read again once the setter has returned.
template <class T>
void HistoryInterfaceEngine::publish(History<T> &history, T value)
{
    Q_EMIT changed();
    history.push(std::move(value));
}

void HistoryInterfaceEngine::setModal(ModalValue modal)
{
    publish(modal_, std::move(modal));
}
void HistoryInterfaceEngine::setToast(std::optional<ToastType> toast)
{
    publish(toast_, std::move(toast));
}
void HistoryInterfaceEngine::setNavigationView(NavigationPage page)
{
    publish(navigationView_, std::move(page));
}
void HistoryInterfaceEngine::setOverlayView(OverlayValue overlay)
{
    publish(overlayView_, std::move(overlay));
}

void HistoryInterfaceEngine::setNotification(std::optional<NotificationItem> item)
{
    publish(notification_, std::move(item));
}

void HistoryInterfaceEngine::setBaseView(BaseViewValue view)
{
    // The page is closed first, so the new base view does not appear beneath a page opened from
    // the old one. baseViewWillChange then runs while baseView() still returns the old view,
    // letting an override compare the two.
    publish(navigationView_, NavigationPage());
    Q_EMIT changed();
    baseViewWillChange(view);
    baseView_.push(std::move(view));
}

void HistoryInterfaceEngine::baseViewWillChange(const BaseViewValue &) {}

#include "moc_HistoryInterfaceEngine.cpp"
