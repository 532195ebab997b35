#pragma once

#include "session/EngineViewModes.h"

#include "service/account/HistoryInterfaceEngine.h"
#include "scene/Spatial.h"

#include <QPointer>

#include <functional>
#include <optional>

// The window state as Network and its parts drive it: the histories read and written as the
// application's view modes, and the scene behind them. Engine adds the rest of the UI state and links
// itself into Network. Lives on the main thread.
class NetworkEngine : public HistoryInterfaceEngine {
    Q_OBJECT
public:
    Spatial *spatial() const { return spatial_; }

    // The current base view as the application's mode; none for a value of another type.
    std::optional<engine::BaseViewMode> baseViewMode() const;
    void setBaseViewMode(const engine::BaseViewMode &mode)
    {
        setBaseView(std::make_shared<engine::BaseViewMode>(mode));
    }
    // The current page as the application's mode; none when no page is open.
    const engine::NavigationViewMode *navigationViewMode() const;
    void pushPage(engine::NavigationViewMode page)
    {
        setNavigationView(std::make_shared<engine::NavigationViewMode>(std::move(page)));
    }
    // Makes the page on a later turn of the main thread and pushes it, unless the user went Back meanwhile
    // or context is gone by then.
    void pushPageLater(QObject *context, std::function<engine::NavigationViewMode::Page()> makePage);

    // Clears the state that belongs to the signed-in user: open page, sheets, toasts.
    void clearUserScopedState();

protected:
    NetworkEngine(BaseViewValue initialBaseView, Spatial *spatial, QObject *parent);

private:
    QPointer<Spatial> spatial_;
};
