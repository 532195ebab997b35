#pragma once

#include "platform/runtime/CoalescedCall.h"

#include "app/TabBarView.h"

#include "records/User.h"

#include <QPointer>
#include <QWidget>

class Engine;
class Network;

// The window's base view: the layers of the home feed, the sign-in screen, the map, the profile (with
// nobody signed in, the prompt to sign in) and the loading indicator, with the tab bar over the main
// screens. The home feed, the map, the profile and the loading indicator stay alive and spring in and
// out, so a screen switched away keeps its state; the sign-in screen and the tab bar are made and
// dropped with their condition, the profile with the signed-in user. A screen whose view has not been
// built yet leaves its layer empty.
class MainView : public QWidget {
    Q_OBJECT
public:
    static constexpr double loadingIndicatorSize = 63;

    MainView(Engine &engine, Network &network, QWidget *parent = nullptr);

    QWidget *homeFeedLayer() const { return homeFeed_; }
    QWidget *mapLayer() const { return map_; }
    QWidget *loadingLayer() const { return loading_; }
    // Null while its condition does not hold.
    QWidget *signInLayer() const { return signIn_; }
    // The signed-in user's profile, or the prompt to sign in.
    QWidget *profileLayer() const { return profile_; }
    TabBarView *tabBar() const { return tabBar_; }

    // Whether a layer that stays alive is shown (its spring target, not its animated state).
    static bool isShown(const QWidget &layer);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void scheduleRefresh();
    void layOut();
    // Makes or drops a layer that exists only while present holds.
    template <class Make>
    void keep(QPointer<QWidget> &layer, bool present, Make make);

    Engine &engine_;
    Network &network_;
    QWidget *homeFeed_;
    QPointer<QWidget> signIn_;
    QWidget *map_;
    QPointer<QWidget> profile_;
    std::optional<User::Global> profileUser_; // the record profile_ shows; none for the prompt
    QWidget *loading_;
    QPointer<TabBarView> tabBar_;
    CoalescedCall refreshLater_{this, [this] { refresh(); }};
};
