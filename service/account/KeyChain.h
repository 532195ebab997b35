#pragma once

#include "platform/keychain/SecretStore.h"

#include <QString>

#include <optional>

// The internet-password items of the account service: the server comes from the service
// configuration, the account (key) from the caller. The only code that addresses the secret store.
class KeyChain {
public:
    KeyChain(keychain::SecretStore &store, const QString &keychainServer);

    // The server attribute: the configured text without angle-bracket tags and without "http://".
    static QString cleanedServer(const QString &keychainServer);

    // Replaces any item under the key.
    keychain::Status save(const QString &key, const QString &secret) const;
    // Prints "Keychain status: " when nothing could be read.
    std::optional<QString> load(const QString &key) const;
    keychain::Status remove(const QString &key) const;

private:
    keychain::Item item(const QString &key) const { return {server_, key}; }

    keychain::SecretStore &store_;
    QString server_;
};
