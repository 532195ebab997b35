#pragma once

#include "service/account/OrvAuthClient.h"
#include "service/account/OrvAuthDeviceGlobalPreview.h"
#include "service/account/OrvAuthUserPreview.h"

#include <QPointer>

class InterfaceEngine;

// A sample account service for previews and package-level views: no service origin, keychain server or token
// account (so nothing built from them names a host), a network-error handler that shows "Networking Error" at
// every level, and a greet flow that only prints "Greetings". It holds its interface object weakly. Main thread.
class OrvNetworkPreview : public OrvAuthClient<OrvAuthUserPreview, OrvAuthDeviceGlobalPreview> {
    Q_OBJECT
public:
    OrvNetworkPreview(InterfaceEngine *interface, QNetworkAccessManager &urlSession, QObject *parent = nullptr);

    QString baseURL() const override { return {}; }
    QString keychainServer() const override { return {}; }
    QString authTokenAccount() const override { return {}; }
    QNetworkAccessManager &urlSession() override { return *urlSession_; }
    // Shows "Networking Error" with the message (empty when absent), the "globe" symbol and the error's edge
    // colour, whatever the level; nothing once the interface object is gone.
    void handleNetworkError(const std::optional<QString> &message, OrvDebugLevel level) override;
    OrvDebugLevel debugLevel() const override { return OrvDebugLevel::internalBeta; }

    InterfaceEngine *interface() const override;
    void setInterface(InterfaceEngine *interface);
    void startGreetFlow() override;
    void registerPushToken(const QByteArray &) override {}

private:
    QPointer<InterfaceEngine> interface_;
    QNetworkAccessManager *urlSession_;
};
