#pragma once

#include "service/account/Credentials.h"
#include "service/account/KeyChain.h"
#include "service/account/PersonalUserRepresentable.h"

#include "records/moderation/Report.h"
#include "records/client/AuthPasswordCodeRequest.h"
#include "records/client/AuthPasswordResetRequest.h"
#include "records/client/ComplianceResponse.h"

#include "service/OrvCore.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class InterfaceEngine;

namespace notifications {
class PushProvider;
}

// The account service: the service configuration, the session the client packages read, and the
// account calls that need no record types of the application (OrvAuthClient adds the others).
// Lives on the main thread; every callback runs there. A call that cannot be sent because there is no
// valid service address (always so in preview mode) tells handleNetworkError at the production level
// in plain words, and then fails like any other request.
class OrvAuthCore : public QObject, public OrvCore {
    Q_OBJECT
public:
    using Failure = std::function<void(const RequestError &)>;
    using Outcome = std::function<void(bool)>;
    // None for a 2xx answer, else what failed.
    using Answered = std::function<void(std::optional<RequestError>)>;

    explicit OrvAuthCore(QObject *parent = nullptr);
    ~OrvAuthCore() override;

    // The signed-in user, or null while nobody is signed in.
    virtual const PersonalUserRepresentable *user() const = 0;
    // The application's interface engine; null once it is gone.
    virtual InterfaceEngine *interface() const = 0;
    // The application's start-up session flow.
    virtual void startGreetFlow() = 0;

    // True while a signed-in user has not accepted both the privacy policy and the terms.
    bool complianceRequired() const;

    // The current legal documents; absent until fetched, kept when a later fetch fails.
    const std::optional<ComplianceResponse> &terms() const { return terms_; }
    void setTerms(std::optional<ComplianceResponse> terms);
    const std::optional<ComplianceResponse> &privacy() const { return privacy_; }
    void setPrivacy(std::optional<ComplianceResponse> privacy);

    // The bearer token: read from the secret store once, then kept in memory. Never printed.
    std::optional<QString> token();
    // Replaces the stored item. When the store refuses, the session keeps the token in memory and
    // the user is told that they will have to sign in again next time; returns false then.
    bool storeToken(const QString &token);
    // Deletes the item (sign-out) and forgets the token. When the store refuses, the user is told that
    // they may find themselves signed in again next time; returns false then.
    bool removeToken();

    void deleteUser(Outcome completion);
    // Whether the service still has the name free; the name is sent lower-cased as one path segment.
    void isUsernameAvailable(const QString &username, std::function<void(bool)> completion, Failure onFailure = {});
    // The password reset by e-mailed code; both succeed on any 2xx answer.
    void requestPasswordCode(const AuthPasswordCodeRequest &request, Answered completion);
    void resetPassword(const AuthPasswordResetRequest &request, Answered completion);

    void fetchTerms();
    void fetchPrivacy();
    void acceptTerms(Outcome completion);
    void acceptPrivacy(Outcome completion);

    void submitReport(const Report::Put &report, Outcome completion);

    // The address of a service path; absent, after reporting, when no valid service origin is configured.
    std::optional<QUrl> serviceURL(const QString &path, const Failure &onFailure);

    // The store of the token; the platform's secret service unless replaced (tests).
    void setSecretStore(keychain::SecretStore &store);
    // The push service asked for a device token after a sign-in; the platform's (none on Linux).
    void setPushProvider(notifications::PushProvider *provider) { pushProvider_ = provider; }

    // The platform's device token: sent with the stored device record when there is one.
    virtual void registerPushToken(const QByteArray &deviceToken) = 0;

Q_SIGNALS:
    // Published before the session state changes.
    void changed();

protected:
    // The encoded body; absent, after reporting, when the record cannot be encoded.
    template <class T>
    std::optional<QByteArray> body(const T &record, const Failure &onFailure);
    // Reports a failure of a call that was never sent, after the current call returns.
    void failLater(const Failure &onFailure, RequestError error);
    static Failure failAs(Outcome completion);

    // The sign-in request; onAnswer gets the body of a 2xx answer. Failures are reported to
    // handleNetworkError at the production level without the answer's text, then to onFailure.
    void sendSignIn(const Credentials &credentials, std::function<void(const QByteArray &)> onAnswer,
                    Failure onFailure);
    // The sign-in answer as T; absent when it does not decode. Logs never show the answer's text.
    template <class T>
    static std::optional<T> decodedAnswer(const QByteArray &answer);
    // Reports a failed sign-in to the user and the caller.
    void signInFailed(const RequestError &error, const Failure &onFailure);
    // Asks whether notifications may be shown, then asks the push service for a device token.
    void requestNotificationPermission();

private:
    // A call answered by its status alone: true exactly for 200.
    void booleanCall(const QString &method, const QString &path, std::optional<QByteArray> body, bool authorised,
                     Outcome completion);
    // An unauthorised call answered by its status class.
    template <class T>
    void statusCall(const QString &path, const T &record, Answered completion);
    void fetchDocument(const QString &path, void (OrvAuthCore::*store)(std::optional<ComplianceResponse>));
    KeyChain keyChain() const;
    // A notification through the interface engine, when there still is one.
    void warnUser(const QString &headline, const QString &message);

    keychain::SecretStore *secretStore_;
    notifications::PushProvider *pushProvider_;
    std::optional<std::optional<QString>> token_; // outer: read yet; inner: the token
    std::optional<ComplianceResponse> terms_;
    std::optional<ComplianceResponse> privacy_;
};

template <class T>
std::optional<QByteArray> OrvAuthCore::body(const T &record, const Failure &onFailure)
{
    try {
        return encodeBody(record);
    } catch (const std::exception &e) {
        failLater(onFailure,
                  RequestError{RequestError::Kind::refused, 0,
                               QStringLiteral("The request could not be encoded: ") + QString::fromUtf8(e.what())});
        return std::nullopt;
    }
}

template <class T>
std::optional<T> OrvAuthCore::decodedAnswer(const QByteArray &answer)
{
    try {
        return json_coding::decode<T>(std::string_view(answer.constData(), std::size_t(answer.size())));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
