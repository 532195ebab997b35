#pragma once

#include "platform/runtime/CoalescedCall.h"
#include "ui-kit/KitButton.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class BlurView;
class Engine;
class Network;
class SearchView;

// The main window's top bar and the account menu under it. The bar holds the signed-in user's profile
// button, or the open page's back button, title and subtitle; the search field in the middle; and the
// logo, which opens and closes the menu. On a showcase page with the menu closed the bar is transparent.
// The menu panel (while the engine's showSystemPopover holds) lists the business section, "Sign Out" (with
// nobody signed in "Sign In", which opens the sign-in screen), "Register Business", "Clear Cache", the
// website's privacy and terms pages, account deletion and support. The view covers the window but takes
// clicks only on the bar, the search field and the menu.
class MainMenuView : public QWidget {
    Q_OBJECT
public:
    static constexpr double menuWidth = 240;
    static constexpr double leadingInset = 78;

    MainMenuView(Engine &engine, Network &network, QWidget *parent = nullptr);

    QWidget *bar() const { return bar_; }
    SearchView *search() const { return search_; }
    KitButton *logoButton() const { return logo_; }
    // Null while a page is open.
    KitButton *profileButton() const { return profile_; }
    // Null while no page is open.
    KitButton *backButton() const { return back_; }
    QLabel *titleLabel() const { return title_; }
    // Null while the menu is closed.
    QWidget *menuPanel() const { return panel_; }
    bool isHeaderOpaque() const;

    // Shows the website page at url over the window and closes the menu.
    void showWebPage(const QUrl &url);
    // Asks twice, then deletes the signed-in user's account.
    void deleteAccount();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();
    void scheduleRefresh();
    void rebuildLeading();
    void buildPanel();
    void dropPanel();
    void layOut();
    void confirmDeletion();
    void deleteNow();
    void closeToast();
    void signIn();
    void signOut();

    Engine &engine_;
    Network &network_;
    QWidget *bar_;
    BlurView *barBackdrop_;
    QWidget *leading_;
    KitButton *logo_;
    QWidget *logoArt_;
    SearchView *search_;
    QPointer<KitButton> profile_;
    QPointer<KitButton> back_;
    QPointer<QLabel> title_;
    QPointer<QWidget> panel_;
    QString leadingKey_;
    CoalescedCall refreshLater_{this, [this] { refresh(); }};
};
