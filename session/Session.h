#pragma once

#include "session/EngineViewModes.h"
#include "session/HomeFeed.h"
#include "session/NetworkEngine.h"
#include "session/OrvAuthConfiguration.h"

#include "service/account/OrvAuthClient.h"
#include "records/AuthDeviceGlobal.h"
#include "records/User.h"

#include <QObject>
#include <QPointer>

#include <optional>

template <class Wrapped>
class Persisted;
class SettingsStore;

// The user's way in and out, as the window shows it: the greet flow at start-up, sign-in and sign-out, the
// sign-in screen and the way back from it, the onboarding flag and the legal documents left to accept. The
// signed-in user is the account client's, set through its setUser. Lives on the main thread.
class Session : public QObject {
    Q_OBJECT
public:
    using AccountClient = OrvAuthClient<OrvAuthConfiguration, AuthDeviceGlobal>;

    Session(AccountClient &account, SettingsStore &settings, HomeFeed &feed, QObject *parent = nullptr);

    void setEngine(NetworkEngine *engine) { engine_ = engine; }

    // Set when a showcase link arrives: the greet flow then leaves the window as the link made it, loading
    // the home feed behind it.
    bool cancelGreetFlow() const { return cancelGreetFlow_; }
    void setCancelGreetFlow(bool cancel) { cancelGreetFlow_ = cancel; }

    // Restores the signed-in user from the stored token, asks for the legal documents when they are
    // not accepted, and loads the home feed. Preview mode does nothing.
    void startGreetFlow();

    // The sign-in screen over the window; leaveSignIn() returns to the main view shown before it.
    void showSignIn();
    // Leaves the sign-in screen for the main view shown before it, the home feed when there was none.
    void leaveSignIn();

    // The sign-in screen hands over the user it signed in or registered.
    void completeLogin(User::Personal user);
    void completeRegistration(User::Personal user);
    // Removes the stored token and every user-scoped state, and shows the sign-in screen.
    void signOut();

    // The "showOnboarding" flag, false once someone signed in.
    bool showOnboarding() const;

Q_SIGNALS:
    // Asks for the full-screen loading indicator on or off.
    void loading(bool on);
    // The user signed out: after the account client forgot them, before the window drops their state.
    void signedOut();

private:
    // After a sign-in: the user, the home feed and, unless accepted, the legal documents.
    void adoptSignedInUser(User::Personal user);
    void fetchDocumentsUnlessAccepted(const User::Personal &user);
    // Loads the home feed (again when force is set) and shows it; behind the page when a deep link took over
    // the window.
    void greetHome(bool force);
    Persisted<bool> showOnboardingFlag() const;

    AccountClient &account_;
    SettingsStore &settings_;
    HomeFeed &feed_;
    QPointer<NetworkEngine> engine_;
    bool cancelGreetFlow_ = false;
    // Where leaving the sign-in screen returns to.
    std::optional<engine::BaseViewMode> beforeSignIn_;
};
