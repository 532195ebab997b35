/*
 * Answers the account core's queries with fixed values and no signed-in user, pointing requests at
 * the base address the test passes in. Network errors and the greet flow are ignored.
 */
#pragma once

#include "OrvAuth/InterfaceEngine.h"
#include "OrvAuth/OrvAuthCore.h"

#include <QNetworkAccessManager>
#include <QPointer>

// An account-service conformer over the local test service, with a token the test sets.
class TestAuthCore : public OrvAuthCore {
public:
    TestAuthCore(QString base, InterfaceEngine *engine) : base_(std::move(base)), engine_(engine) {}

    // Read on each token() call, so a test can set or clear it midway; empty means no token.
    std::optional<QString> storedToken;

    QString baseURL() const override { return base_; }
    QString keychainServer() const override { return QStringLiteral("127.0.0.1"); }
    QString authTokenAccount() const override { return QStringLiteral("com.pelmox.pelmox.authToken"); }
    QNetworkAccessManager &urlSession() override { return http::Transport::manager(); }
    void handleNetworkError(const std::optional<QString> &, OrvDebugLevel) override {}
    OrvDebugLevel debugLevel() const override { return OrvDebugLevel::production; }
    const PersonalUserRepresentable *user() const override { return nullptr; }
    InterfaceEngine *interface() const override { return engine_; }
    void startGreetFlow() override {}
    std::optional<QString> token() const override { return storedToken; }

private:
    QString base_;
    // Not owned. QPointer turns null when the engine is destroyed, so interface() then gives null
    // and not a dangling pointer.
    QPointer<InterfaceEngine> engine_;
};
