#pragma once

#include "platform/runtime/CoalescedCall.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class Engine;
class KitButton;
class Network;

namespace imaging {
class RemoteImage;
}

// The floating bar at the bottom centre of the main window that switches between the home feed, the
// map and the signed-in user's profile. It keeps no state: the current base view marks its button,
// the signed-in user gives the profile picture.
class TabBarView : public QWidget {
    Q_OBJECT
public:
    enum class Tab { home, map, profile };

    static constexpr double iconSize = 25;
    static constexpr double profilePictureSize = 24;
    static constexpr double labelPadding = 8;
    static constexpr double buttonPadding = 4;
    static constexpr double dimmedOpacity = 0.5;

    TabBarView(Engine &engine, Network &network, QWidget *parent = nullptr);

    KitButton *button(Tab tab) const { return buttons_[static_cast<std::size_t>(tab)]; }
    // The tab whose button is marked current; none for a base view that is no tab of the bar.
    std::optional<Tab> currentTab() const;
    imaging::RemoteImage *profilePicture() const { return profilePicture_; }

    QSize sizeHint() const override;

private:
    void refresh();
    void scheduleRefresh();
    void press(Tab tab);

    Engine &engine_;
    Network &network_;
    QWidget *panel_;
    std::array<KitButton *, 3> buttons_{};
    imaging::RemoteImage *profilePicture_;
    CoalescedCall refreshLater_{this, [this] { refresh(); }};
};
