/*
 * Gives the service tests a concrete OrvCore whose base URL is chosen by the test and whose
 * reported errors can be inspected. Requests go through the shared http::Transport manager, and
 * each call to handleNetworkError appends to errors in order of arrival. Nothing empties that
 * list, so a test that counts errors per step must clear it itself.
 */
#pragma once

#include "service/OrvCore.h"

#include <QNetworkAccessManager>

#include <vector>

// A small OrvCore conformer over the local test service that records what it is told.
class TestCore : public OrvCore {
public:
    explicit TestCore(QString base) : base_(std::move(base)) {}

    QString baseURL() const override { return base_; }
    QString keychainServer() const override { return QStringLiteral("127.0.0.1"); }
    QString authTokenAccount() const override { return QStringLiteral("com.pelmox.pelmox.authToken"); }
    QNetworkAccessManager &urlSession() override { return http::Transport::manager(); }
    void handleNetworkError(const std::optional<QString> &message, OrvDebugLevel level) override
    {
        errors.push_back({message, level});
    }
    OrvDebugLevel debugLevel() const override { return OrvDebugLevel::production; }

    struct Reported {
        std::optional<QString> message;
        OrvDebugLevel level;
    };
    std::vector<Reported> errors;

private:
    QString base_;
};
