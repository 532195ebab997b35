#include "session/NetworkEngine.h"

NetworkEngine::NetworkEngine(BaseViewValue initialBaseView, Spatial *spatial, QObject *parent)
    : HistoryInterfaceEngine(std::move(initialBaseView), parent), spatial_(spatial)
{
}

std::optional<engine::BaseViewMode> NetworkEngine::baseViewMode() const
{
    if (const auto *mode = dynamic_cast<const engine::BaseViewMode *>(baseView().get()))
        return *mode;
    return std::nullopt;
}

const engine::NavigationViewMode *NetworkEngine::navigationViewMode() const
{
    return dynamic_cast<const engine::NavigationViewMode *>(navigationView().get());
}

void NetworkEngine::pushPageLater(QObject *context, std::function<engine::NavigationViewMode::Page()> makePage)
{
    QMetaObject::invokeMethod(
        context,
        [self = QPointer<NetworkEngine>(this), makePage = std::move(makePage), backs = backNavigations()] {
            // The user went Back meanwhile: the page asked for before does not open over where that led.
            if (self && self->backNavigations() == backs)
                self->pushPage(engine::NavigationViewMode(makePage()));
        },
        Qt::QueuedConnection);
}

void NetworkEngine::clearUserScopedState()
{
    setNavigationView(nullptr);
    setModal(nullptr);
    setToast(std::nullopt);
    setOverlayView(nullptr);
}

#include "moc_NetworkEngine.cpp"
