#pragma once

#include "tests/service/account/MemorySecretStore.h"

#include "session/OrvAuthConfiguration.h"
#include "records/AuthDeviceGlobal.h"

#include "service/account/InterfaceEngine.h"
#include "service/account/OrvAuthClient.h"

#include <QNetworkAccessManager>
#include <QPointer>

#include <vector>

// A small conformer of the account service over the local test service, with the application's
// records, an in-memory secret store unless given another, and a log of reported errors.
class TestAuthService : public OrvAuthClient<OrvAuthConfiguration, AuthDeviceGlobal> {
public:
    explicit TestAuthService(QString base, keychain::SecretStore *store = nullptr) : base_(std::move(base))
    {
        setSecretStore(store ? *store : memory);
    }

    QString baseURL() const override { return base_; }
    QString keychainServer() const override { return QUrl(base_).host(); }
    QString authTokenAccount() const override { return QStringLiteral("com.pelmox.pelmox.authToken"); }
    QNetworkAccessManager &urlSession() override { return http::Transport::manager(); }
    void handleNetworkError(const std::optional<QString> &message, OrvDebugLevel level) override
    {
        errors.push_back({message.value_or(QString()), level});
    }
    OrvDebugLevel debugLevel() const override { return OrvDebugLevel::production; }
    InterfaceEngine *interface() const override { return engine; }

    // As the application does it: check a stored token, keep its user, fetch the legal documents.
    void startGreetFlow() override
    {
        const std::optional<QString> stored = token();
        if (!stored)
            return;
        // The answer may come after this service is gone (a test that ended first).
        checkToken(*stored, [self = QPointer<TestAuthService>(this)](Personal record) {
            if (!self)
                return;
            self->setUser(std::move(record));
            self->fetchTerms();
            self->fetchPrivacy();
        });
    }

    struct Reported {
        QString message;
        OrvDebugLevel level;
    };
    std::vector<Reported> errors;
    MemorySecretStore memory;
    QPointer<InterfaceEngine> engine;

private:
    QString base_;
};
