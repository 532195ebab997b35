#pragma once

#include "service/account/CurrentDevice.h"
#include "service/account/OrvAuthCore.h"
#include "service/account/OrvAuthUserRepresentable.h"
#include "service/account/PersonalUserRecord.h"

#include "records/client/AuthDevicePut.h"
#include "records/client/RelationshipStatus.h"

#include "platform/runtime/ConsoleLog.h"

// The client encodes and decodes its records in its member templates, which every user of the class
// instantiates.
#include "foundation/coding/JsonCoding.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

// The account service bound to the application's user records (AuthUser names them) and device
// record. It keeps the signed-in user; its calls hand their answers to completions and never set
// the user themselves. Conformers derive from it and supply the service configuration,
// interface() and startGreetFlow().
template <OrvAuthUserRepresentable AuthUser, StorableDevice Device>
class OrvAuthClient : public OrvAuthCore {
public:
    using OrvAuthUser = AuthUser;
    using GlobalDevice = Device;
    using Micro = typename AuthUser::Micro;
    using Personal = typename AuthUser::Personal;
    using Put = typename AuthUser::Put;
    using Create = typename AuthUser::Create;

    using OrvAuthCore::OrvAuthCore;

    const PersonalUserRepresentable *user() const final { return user_ ? &*user_ : nullptr; }
    // The signed-in user's record; null while nobody is signed in.
    const Personal *personal() const { return user_ ? &user_->record() : nullptr; }
    // Conformers that react to a new user override this and call it first.
    virtual void setUser(std::optional<Personal> user)
    {
        Q_EMIT changed();
        if (user)
            user_.emplace(std::move(*user));
        else
            user_.reset();
    }

    // Signs in with the lower-cased user name and the password; stores the answer's token, hands the
    // record to the completion, then asks for notification permission.
    void login(const Credentials &credentials, std::function<void(Personal)> completion, Failure onFailure = {})
    {
        sendSignIn(
            credentials,
            [this, completion = std::move(completion), onFailure](const QByteArray &answer) {
                std::optional<Personal> record = decodedAnswer<Personal>(answer);
                if (!record || !record->token) {
                    signInFailed({RequestError::Kind::decoding, 200,
                                  record ? QStringLiteral("The sign-in answer carried no token.")
                                         : QStringLiteral("The sign-in answer could not be read.")},
                                 onFailure);
                    return;
                }
                storeToken(QString::fromStdString(*record->token));
                QPointer<OrvAuthClient> self(this);
                if (completion)
                    completion(std::move(*record));
                if (self)
                    requestNotificationPermission();
            },
            onFailure);
    }

    // Asks the service for the user the token belongs to; a rejected token stays stored.
    void checkToken(const QString &token, std::function<void(Personal)> completion, Failure onFailure = {})
    {
        const auto url = serviceURL(QStringLiteral("/v1/auth/token"), onFailure);
        if (!url)
            return;
        QPointer<OrvAuthClient> self(this);
        jsonDataTask<Personal>(
            *url, token, QStringLiteral("GET"), std::nullopt,
            [self, completion = std::move(completion)](Personal record) {
                if (completion)
                    completion(std::move(record));
                if (self)
                    self->requestNotificationPermission();
            },
            std::move(onFailure));
    }

    // Creates the account; an answer with a token signs the new user in before the completion runs.
    void createUser(const Create &create, std::function<void(Personal)> completion, Failure onFailure = {})
    {
        const auto url = serviceURL(QStringLiteral("/v1/users"), onFailure);
        const auto encoded = url ? body(create, onFailure) : std::nullopt;
        if (!encoded)
            return;
        QPointer<OrvAuthClient> self(this);
        jsonDataTask<Personal>(
            *url, std::nullopt, QStringLiteral("POST"), encoded,
            [self, completion = std::move(completion)](Personal record) {
                if (self && record.token) {
                    self->storeToken(QString::fromStdString(*record.token));
                    self->requestNotificationPermission();
                }
                if (completion)
                    completion(std::move(record));
            },
            std::move(onFailure));
    }

    void updateUser(const Put &put, std::function<void(Personal)> completion, Failure onFailure = {})
    {
        const auto url = serviceURL(QStringLiteral("/v1/users"), onFailure);
        const auto encoded = url ? body(put, onFailure) : std::nullopt;
        if (encoded)
            jsonDataTask<Personal>(*url, token(), QStringLiteral("PUT"), encoded, std::move(completion),
                                   std::move(onFailure));
    }

    // A user without an identity cannot be addressed: nothing is sent and the completion gets false.
    void updateRelationship(const Micro &other, RelationshipStatus status, Outcome completion)
    {
        if (!other.id) {
            failLater(failAs(std::move(completion)),
                      {RequestError::Kind::refused, 0, QStringLiteral("The user has no identity.")});
            return;
        }
        const auto url = serviceURL(
            QStringLiteral("/v1/user/relationship/") + QString::fromStdString(other.id->string()), failAs(completion));
        if (url)
            dataTask(*url, token(), QStringLiteral("PUT"), QByteArray::fromStdString(jsonData(status)),
                     std::move(completion));
    }

    // Registers this installation as `system` once: only while no current device is stored. Without a system
    // (a build for a platform the device records do not name) nothing is sent and no device is stored.
    void registerDeviceIfNeeded(std::optional<OperatingSystem> system = currentOperatingSystem())
    {
        if (!system || currentDevice<Device>())
            return;
        updateDevice({.system = *system, .osVersion = CurrentDeviceFile::currentOSVersion().toStdString()});
    }

    // Sends the device; the service's answer becomes the current device.
    void updateDevice(const AuthDevicePut &put, Outcome completion = {})
    {
        const auto url = serviceURL(QStringLiteral("/v1/notify/update"), failAs(completion));
        const auto encoded = url ? body(put, failAs(completion)) : std::nullopt;
        if (!encoded)
            return;
        jsonDataTask<Device>(
            *url, token(), QStringLiteral("PUT"), encoded,
            [completion](Device device) {
                saveAsCurrent(device);
                if (completion)
                    completion(true);
            },
            failAs(completion));
    }

    void updateDeviceRecord(const Device &device, Outcome completion = {})
    {
        updateDevice({.id = device.id,
                      .pushToken = device.pushToken,
                      .system = device.system,
                      .osVersion = device.osVersion,
                      .channels = device.channels},
                     std::move(completion));
    }

    void registerPushToken(const QByteArray &deviceToken) override
    {
        const QString hex = QString::fromLatin1(deviceToken.toHex());
        consoleLine(QStringLiteral("Device Token: ") + hex);
        std::optional<Device> device = currentDevice<Device>();
        if (!device)
            return;
        device->pushToken = hex.toStdString();
        updateDeviceRecord(*device,
                           [](bool ok) { consoleLine(ok ? QStringLiteral("true") : QStringLiteral("false")); });
    }

private:
    std::optional<PersonalUserRecord<Personal>> user_;
};
