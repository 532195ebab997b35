/*
 * Runs the account session against the service: it keeps the token and the legal documents and
 * sends the sign-in, account, compliance and report calls. Each call needs an address from
 * serviceURL(), and one without an address or an encodable body is not sent; its failure callback,
 * if there is one, runs from the event loop. The token is read from the secret store on first need
 * and then shared by the authorised calls. Sign-in builds its own request, and a successful one
 * leads through the derived client to storeToken() and the push registration.
 */
#include "service/account/OrvAuthCore.h"

#include "service/account/InterfaceEngine.h"

#include "foundation/coding/JsonCoding.h"

#include "platform/keychain/SystemSecretStore.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/PushProvider.h"

#include "service/ServiceOrigin.h"
#include "platform/runtime/ConsoleLog.h"
#include "ui-kit/PreviewMode.h"

#include <QPointer>

namespace {
// The body of a POST without content: sent with "Content-Length: 0", which servers require.
const QByteArray emptyBody;
} // namespace

// Both pointers are borrowed and never deleted here, so a store or provider set in their place
// must outlive this object.
OrvAuthCore::OrvAuthCore(QObject *parent)
    : QObject(parent), secretStore_(&keychain::SystemSecretStore::shared()),
      pushProvider_(notifications::PushProvider::platform())
{
}

OrvAuthCore::~OrvAuthCore() = default;

// With nobody signed in the null check gives false. With a user, one missing acceptance is enough:
// privacy accepted and terms not gives true.
bool OrvAuthCore::complianceRequired() const
{
    const auto *u = user();
    return u && !(u->hasAcceptedPrivacyPolicy() && u->hasAcceptedTermsAndConditions());
}

void OrvAuthCore::setTerms(std::optional<ComplianceResponse> terms)
{
    // A directly connected slot still reads the old document from terms() here; it must put off
    // its read to see the new one.
    Q_EMIT changed();
    terms_ = std::move(terms);
}

void OrvAuthCore::setPrivacy(std::optional<ComplianceResponse> privacy)
{
    Q_EMIT changed();
    privacy_ = std::move(privacy);
}

void OrvAuthCore::setSecretStore(keychain::SecretStore &store)
{
    secretStore_ = &store;
    // Marks the token as not read yet, so the next token() asks the new store instead of returning
    // what the old one held.
    token_.reset();
}

KeyChain OrvAuthCore::keyChain() const
{
    // Built anew for each use, so it follows the current store and the current keychainServer().
    return KeyChain(*secretStore_, keychainServer());
}

// The outer optional tells "not read yet" from "read, and there was none". A failed load fills the
// outer one with an empty inner one, so the store is not asked again until storeToken(),
// removeToken() or setSecretStore() changes token_.
std::optional<QString> OrvAuthCore::token()
{
    if (!token_) {
        token_ = keyChain().load(authTokenAccount());
        if (*token_)
            consoleLine(QStringLiteral("[OrvAuth] Got keychain token"));
    }
    return *token_;
}

bool OrvAuthCore::storeToken(const QString &token)
{
    // Set before the save, so calls made after a refused save still carry the new token.
    token_ = token;
    const keychain::Status status = keyChain().save(authTokenAccount(), token);
    consoleLine(QStringLiteral("Keychain save status: ") + keychain::describe(status));
    if (status == keychain::Status::success)
        return true;
    warnUser(QStringLiteral("Sign-In Not Saved"),
             QStringLiteral("The system's secret store refused your sign-in: you will have to sign in again next "
                            "time."));
    return false;
}

bool OrvAuthCore::removeToken()
{
    // Holds "read, and there is none" rather than "not read yet". A plain reset() would let the
    // next token() load the item again if the store refused to delete it.
    token_ = std::optional<QString>();
    const keychain::Status status = keyChain().remove(authTokenAccount());
    consoleLine(QStringLiteral("Keychain removal status: ") + keychain::describe(status));
    // An item that was not there counts as removed, so signing out without a stored token succeeds
    // without a warning.
    if (status == keychain::Status::success || status == keychain::Status::notFound)
        return true;
    warnUser(QStringLiteral("Sign-Out Incomplete"),
             QStringLiteral("The system's secret store kept your sign-in: you may be signed in again next time."));
    return false;
}

// Without an engine the message is dropped; the callers still report the refusal through their log
// line and return value.
void OrvAuthCore::warnUser(const QString &headline, const QString &message)
{
    if (InterfaceEngine *engine = interface())
        engine->notify({headline,
                        message,
                        QStringLiteral("exclamationmark.triangle.fill"),
                        std::nullopt,
                        NotificationItem::NotificationType::warning,
                        {}});
}

std::optional<QUrl> OrvAuthCore::serviceURL(const QString &path, const Failure &onFailure)
{
    const std::optional<ServiceOrigin> origin = ServiceOrigin::parse(baseURL());
    // Strict parsing rejects an address with illegal characters instead of repairing it, so
    // callers must percent-encode variable parts of the path beforehand.
    const QUrl url = origin ? QUrl(origin->baseURL() + path, QUrl::StrictMode) : QUrl();
    if (origin && url.isValid())
        return url;
    // Told to the user: the setting that is missing goes to standard error at start-up.
    const QString problem = origin ? tr("The address of the request is not valid.")
                            : isPreviewMode()
                                ? tr("Preview mode shows sample content only: this needs the Pelmox service.")
                                : tr("Pelmox is not connected to a service, so this is not available.");
    handleNetworkError(problem, OrvDebugLevel::production);
    failLater(onFailure, RequestError{RequestError::Kind::refused, 0, problem});
    return std::nullopt;
}

// Queued, so the caller has returned before its callback runs, and both values are copied because
// the references would be gone by then. With this object as context, a callback still waiting when
// the object is destroyed is dropped.
void OrvAuthCore::failLater(const Failure &onFailure, RequestError error)
{
    if (onFailure)
        QMetaObject::invokeMethod(
            this, [onFailure, error] { onFailure(error); }, Qt::QueuedConnection);
}

// Turns a yes-or-no completion into a failure handler, dropping the error's details. Callers pass
// a copy, because they still hand the completion itself to the request afterwards.
OrvAuthCore::Failure OrvAuthCore::failAs(Outcome completion)
{
    return [completion = std::move(completion)](const RequestError &) {
        if (completion)
            completion(false);
    };
}

void OrvAuthCore::booleanCall(const QString &method, const QString &path, std::optional<QByteArray> body,
                              bool authorised, Outcome completion)
{
    const auto url = serviceURL(path, failAs(completion));
    if (!url)
        return;
    dataTask(*url, authorised ? token() : std::nullopt, method, body, std::move(completion));
}

// Deletes the account at the service only; the token stays in memory and in the store until
// removeToken() runs.
void OrvAuthCore::deleteUser(Outcome completion)
{
    booleanCall(QStringLiteral("DELETE"), QStringLiteral("/v1/users"), std::nullopt, true, std::move(completion));
}

void OrvAuthCore::isUsernameAvailable(const QString &username, std::function<void(bool)> completion, Failure onFailure)
{
    // Encoding the slash as well keeps the name in one segment: "Ann/Lee" is sent as "ann%2Flee".
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(username.toLower()));
    const auto url = serviceURL(QStringLiteral("/v1/auth/isUsernameAvailable/") + segment, onFailure);
    if (!url)
        return;
    jsonDataTask<bool>(*url, token(), QStringLiteral("POST"), emptyBody, std::move(completion), std::move(onFailure));
}

// Sent without a token. The body is encoded only once there is an address, so a call that cannot
// be sent reports one failure, not two. The template is defined here, so it can be used only in
// this source file.
template <class T>
void OrvAuthCore::statusCall(const QString &path, const T &record, Answered completion)
{
    const Failure failed = [completion](const RequestError &error) {
        if (completion)
            completion(error);
    };
    const auto url = serviceURL(path, failed);
    const auto encoded = url ? body(record, failed) : std::nullopt;
    if (encoded)
        statusTask(*url, std::nullopt, QStringLiteral("POST"), encoded, std::move(completion));
}

void OrvAuthCore::requestPasswordCode(const AuthPasswordCodeRequest &request, Answered completion)
{
    statusCall(QStringLiteral("/v1/auth/password/code"), request, std::move(completion));
}

void OrvAuthCore::resetPassword(const AuthPasswordResetRequest &request, Answered completion)
{
    statusCall(QStringLiteral("/v1/auth/password/reset"), request, std::move(completion));
}

// The member pointer picks the setter, so the arriving document is published through changed()
// like any other write. No failure callback is passed on.
void OrvAuthCore::fetchDocument(const QString &path, void (OrvAuthCore::*store)(std::optional<ComplianceResponse>))
{
    const auto url = serviceURL(path, {});
    if (!url)
        return;
    QPointer<OrvAuthCore> self(this);
    jsonDataTask<ComplianceResponse>(*url, token(), QStringLiteral("GET"), std::nullopt,
                                     [self, store](ComplianceResponse document) {
                                         if (self)
                                             (self->*store)(std::move(document));
                                     });
}

void OrvAuthCore::fetchTerms()
{
    fetchDocument(QStringLiteral("/v1/compliance/terms"), &OrvAuthCore::setTerms);
}

void OrvAuthCore::fetchPrivacy()
{
    fetchDocument(QStringLiteral("/v1/compliance/privacy"), &OrvAuthCore::setPrivacy);
}

// Acceptance is recorded at the service; user() is not touched here, so complianceRequired() keeps
// its answer until the user record is replaced.
void OrvAuthCore::acceptTerms(Outcome completion)
{
    booleanCall(QStringLiteral("POST"), QStringLiteral("/v1/compliance/terms"), emptyBody, true, std::move(completion));
}

void OrvAuthCore::acceptPrivacy(Outcome completion)
{
    booleanCall(QStringLiteral("POST"), QStringLiteral("/v1/compliance/privacy"), emptyBody, true,
                std::move(completion));
}

void OrvAuthCore::submitReport(const Report::Put &report, Outcome completion)
{
    // Encoding comes before the address here. When it fails, booleanCall() is not reached, so the
    // completion hears false once, from failAs().
    if (const auto encoded = body(report, failAs(completion)))
        booleanCall(QStringLiteral("POST"), QStringLiteral("/v1/moderate/report"), encoded, true,
                    std::move(completion));
}

void OrvAuthCore::sendSignIn(const Credentials &credentials, std::function<void(const QByteArray &)> onAnswer,
                             Failure onFailure)
{
    const auto url = serviceURL(QStringLiteral("/v1/auth/login"), onFailure);
    if (!url)
        return;
    const QString username = QString::fromStdString(credentials.username);
    // Only the name is lower-cased: "Ann" with the password "Pw1" is encoded from "ann:Pw1".
    const QByteArray basic =
        (username.toLower() + QLatin1Char(':') + QString::fromStdString(credentials.password)).toUtf8().toBase64();
    // The line holds the name as typed; the password must stay out of it.
    consoleLine(QStringLiteral("Logging in with credentials Credentials(username: \"%1\")").arg(username));

    http::Request request;
    request.request = QNetworkRequest(*url);
    request.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.request.setRawHeader("Authorization", "Basic " + basic);
    request.method = "POST";
    request.body = emptyBody;

    QPointer<OrvAuthCore> self(this);
    http::Transport::send(std::move(request), [self, onAnswer = std::move(onAnswer),
                                               onFailure = std::move(onFailure)](const http::Reply &reply) {
        // Needed by login(), whose answer handler captures its client directly: without this check
        // a late reply would run it on a destroyed object. Neither callback runs in that case.
        if (!self)
            return;
        // Checked before the status, since a request that failed in transport is reported with
        // status 0 and the transport's own text.
        if (reply.transportFailed()) {
            consoleLine(QStringLiteral("Sign-in failed: ") + reply.errorString);
            self->signInFailed({RequestError::Kind::transport, 0, reply.errorString}, onFailure);
            return;
        }
        consoleLine(QStringLiteral("Got data, status %1").arg(reply.status));
        // Anything outside 200 to 299 is a refusal: 401 goes to signInFailed() with its number,
        // and the body is not passed on.
        if (reply.status < 200 || reply.status > 299) {
            self->signInFailed({RequestError::Kind::status, reply.status,
                                QStringLiteral("The sign-in was refused (status %1).").arg(reply.status)},
                               onFailure);
            return;
        }
        onAnswer(reply.body);
    });
}

// Tells the user first and then calls back at once, unlike failLater(), because it runs when a
// reply has already arrived.
void OrvAuthCore::signInFailed(const RequestError &error, const Failure &onFailure)
{
    handleNetworkError(error.description, OrvDebugLevel::production);
    if (onFailure)
        onFailure(error);
}

// The permission is only printed: registration goes ahead whether it is granted or not, and stops
// only where there is no push provider.
void OrvAuthCore::requestNotificationPermission()
{
    const bool granted = notifications::desktopNotificationsAuthorized();
    consoleLine(QStringLiteral("Granted notifications? ")
                + (granted ? QStringLiteral("true") : QStringLiteral("false")));
    if (!pushProvider_)
        return;
    QPointer<OrvAuthCore> self(this);
    pushProvider_->registerForRemoteNotifications([self](QByteArray deviceToken) {
        // The device token may arrive after this object is gone; it is then dropped. Otherwise the
        // derived client's registerPushToken() takes it over.
        if (!self)
            return;
        consoleLine(QStringLiteral("Successfully registered for remote notifications"));
        self->registerPushToken(deviceToken);
    });
}

#include "moc_OrvAuthCore.cpp"
