/*
 * Takes the user in and out of an account and keeps the account client, the home feed and the
 * shown view in step. Start-up with a valid token and both sign-in endings come to the same work:
 * set the user, load the feed anew and ask for the legal documents not yet accepted. Signing out
 * clears the user and goes back to the sign-in screen. The main view left for that screen waits in
 * beforeSignIn_ until the screen is left or a user signs in.
 */
#include "session/Session.h"

#include "foundation/Persisted.h"
#include "foundation/SettingsStore.h"
#include "ui-kit/PreviewMode.h"

using engine::BaseViewMode;
using engine::MainViewMode;

Session::Session(AccountClient &account, SettingsStore &settings, HomeFeed &feed, QObject *parent)
    : QObject(parent), account_(account), settings_(settings), feed_(feed)
{
}

Persisted<bool> Session::showOnboardingFlag() const
{
    // The reader and the writer of the flag both get it here, so they share one key and one
    // default.
    return Persisted<bool>(QStringLiteral("showOnboarding"), false, settings_);
}

bool Session::showOnboarding() const
{
    return showOnboardingFlag().value();
}

void Session::greetHome(bool force)
{
    // A showcase link took over the window: its page stays, and the feed loads behind it for the way back.
    if (cancelGreetFlow_)
        feed_.load(force);
    else
        feed_.show(force);
}

void Session::startGreetFlow()
{
    if (isPreviewMode())
        return;
    const std::optional<QString> stored = account_.token();
    if (!stored) {
        // Signed out, the home feed is loaded all the same.
        QMetaObject::invokeMethod(
            this, [this] { greetHome(false); }, Qt::QueuedConnection);
        return;
    }
    // The token check may answer after this object is gone, so both callbacks go through a weak
    // pointer.
    QPointer<Session> self(this);
    account_.checkToken(
        *stored,
        [self](User::Personal user) {
            if (!self)
                return;
            self->account_.setUser(user);
            self->fetchDocumentsUnlessAccepted(user);
            self->greetHome(true);
        },
        [self](const RequestError &) {
            // A failed check still brings up the feed, with no user set here and no forced reload.
            if (self)
                self->greetHome(false);
        });
}

void Session::fetchDocumentsUnlessAccepted(const User::Personal &user)
{
    if (user.hasAcceptedPrivacyPolicy && user.hasAcceptedTermsAndConditions)
        return;
    account_.fetchTerms();
    account_.fetchPrivacy();
}

// Called again while the sign-in screen is up, it keeps the view saved the first time, since an
// onboarding view is not a main one.
void Session::showSignIn()
{
    if (!engine_)
        return;
    // Only a main view is a place to come back to.
    if (const auto shown = engine_->baseViewMode(); shown && shown->kind() == BaseViewMode::Kind::main)
        beforeSignIn_ = shown;
    engine_->setBaseViewMode(BaseViewMode::onboarding(engine::OnboardMode::auth(engine::AuthMode::login)));
}

void Session::leaveSignIn()
{
    // Copied out before the reset, which happens even without an engine so that an old view cannot
    // return later.
    const BaseViewMode back = beforeSignIn_.value_or(BaseViewMode::main(MainViewMode::curation));
    beforeSignIn_.reset();
    if (engine_)
        engine_->setBaseViewMode(back);
}

void Session::adoptSignedInUser(User::Personal user)
{
    beforeSignIn_.reset();
    auto flag = showOnboardingFlag();
    flag.setValue(false);
    account_.setUser(user);
    feed_.show(true);
    fetchDocumentsUnlessAccepted(user);
}

void Session::completeLogin(User::Personal user)
{
    Q_EMIT loading(false);
    QMetaObject::invokeMethod(
        this, [this, user = std::move(user)]() mutable { adoptSignedInUser(std::move(user)); }, Qt::QueuedConnection);
}

void Session::completeRegistration(User::Personal user)
{
    QMetaObject::invokeMethod(
        this,
        [this, user = std::move(user)]() mutable {
            Q_EMIT loading(false);
            adoptSignedInUser(std::move(user));
        },
        Qt::QueuedConnection);
}

void Session::signOut()
{
    account_.removeToken();
    QMetaObject::invokeMethod(
        this,
        [this] {
            account_.setUser(std::nullopt);
            // Everything that belonged to the signed-in user goes with them.
            Q_EMIT signedOut();
            if (!engine_)
                return;
            // Directly connected listeners of signedOut() have run by now, so they could still
            // read the user's state in the engine.
            engine_->clearUserScopedState();
            showSignIn();
        },
        Qt::QueuedConnection);
}

#include "moc_Session.cpp"
