#pragma once

#include "platform/runtime/CoalescedCall.h"


#include <QMenu>
#include <QPointer>
#include <QWidget>

class AnimatedValue;
class Engine;
class MainMenuView;
class MainView;
class NavigationStackView;
class Network;
class OrvMediaMain;
class FrozenBlurView;
class SearchView;
class ShareSheetView;

// The root view of the main window, inside the root overlay (which draws the document, the banner and
// the toast): on the palette's bgOff, back to front, the main content (the base view with the tab bar, and the open page over
// it), the scrim that closes the system popover, the account menu, and the uploads overlay (shown while a
// batch runs); the share menu opens while the engine holds share items. Every layer follows the engine and
// the network; the view keeps no state of its own.
class ContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr double popoverBlurRadius = 6;

    ContentView(Engine &engine, Network &network, QWidget *parent = nullptr);
    ~ContentView() override;

    MainView *mainView() const { return mainView_; }
    NavigationStackView *navigationStack() const { return navigationStack_; }
    // The main content's blur: 6 points while the system popover shows.
    double contentBlurRadius() const;
    // The blurred still that stands for the main content while the popover shows; hidden otherwise.
    FrozenBlurView *contentBlur() const { return blur_; }
    // Null while the popover is closed.
    QWidget *scrim() const { return scrim_; }
    // The top bar with the account menu; null during onboarding.
    MainMenuView *accountMenuLayer() const;
    // The search pane at the top of the window; null during onboarding.
    SearchView *searchPane() const;
    // The uploads overlay; hidden while no batch runs.
    OrvMediaMain *uploadsOverlay() const { return uploadsOverlay_; }
    // The share menu while it is open.
    QMenu *shareMenu() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void scheduleRefresh();
    void layOut();
    // Follows the popover: a still of the main content blurred over it, gone once the blur is back at 0.
    void blurContent(double radius);

    Engine &engine_;
    Network &network_;
    QWidget *mainContent_;
    MainView *mainView_;
    NavigationStackView *navigationStack_;
    FrozenBlurView *blur_;
    AnimatedValue *blurRadius_;
    QPointer<QWidget> scrim_;
    QPointer<MainMenuView> accountMenu_;
    OrvMediaMain *uploadsOverlay_;
    ShareSheetView *shareSheet_;
    CoalescedCall refreshLater_{this, [this] { refresh(); }};
};
