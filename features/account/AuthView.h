#pragma once

#include "session/EngineViewModes.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

class Engine;
class KitButton;
class Network;
class QLabel;
class QLineEdit;
class RavPlayerView;

// The sign-in screen: over the looping clip of the sample loft, one card that logs in, creates an account,
// or resets a password with a code sent by e-mail, the "help" and "reset password" links, and a close
// button that, as Escape does, leaves the screen for where the user was (Network::leaveSignIn). The typed
// values are shared by the four modes and live as long as the screen (passwords included: nothing else
// keeps them). A mode change goes through setMode, which the owner turns into a base-view change and hands
// back through showMode.
class AuthView : public QWidget {
    Q_OBJECT
public:
    using AuthMode = engine::AuthMode;

    AuthView(Network &network, Engine &engine, AuthMode mode, std::function<void(AuthMode)> setMode,
             QWidget *parent = nullptr);

    static constexpr double logoMaximumWidth = 160;
    static constexpr double logoMaximumHeight = 20;
    static constexpr double logoOffset = 28;
    static constexpr int codeLength = 6;

    // The clip behind the card, a local file; and the still shown until it plays, or when it cannot.
    static QUrl backgroundClip();
    static QImage backgroundStill();

    AuthMode mode() const { return mode_; }
    void showMode(AuthMode mode);

    // The field with this placeholder, or null.
    QLineEdit *field(const QString &placeholder) const;
    KitButton *submitButton() const { return submit_; }
    KitButton *modeToggle() const { return toggle_; }
    KitButton *backButton() const { return back_; }
    KitButton *closeButton() const { return close_; }
    KitButton *helpButton() const { return help_; }
    KitButton *resetPasswordButton() const { return resetPassword_; }
    RavPlayerView *player() const { return player_; }

    // The passwords match under canonical equivalence.
    static bool samePassword(const QString &a, const QString &b);
    // Characters as the user sees them.
    static int graphemeCount(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void logIn();
    void createAccount();
    void requestCode();
    void resetPassword();
    void paintToggle();
    void setBusy(bool busy);
    void failWith(const QString &message);

    Network &network_;
    Engine &engine_;
    AuthMode mode_;
    std::function<void(AuthMode)> setMode_;
    RavPlayerView *player_;
    QWidget *backdrop_;
    QWidget *card_;
    QWidget *logo_;
    KitButton *toggle_;
    QLabel *createLabel_;
    QLabel *loginLabel_;
    QWidget *header_;
    KitButton *back_;
    KitButton *close_;
    QLabel *explanation_;
    QWidget *nameRow_;
    QLineEdit *username_, *firstName_, *lastName_, *code_, *email_, *password_, *confirmPassword_;
    KitButton *submit_;
    KitButton *help_;
    KitButton *resetPassword_;
    bool busy_ = false;
};
