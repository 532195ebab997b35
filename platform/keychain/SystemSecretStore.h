#pragma once

#include "platform/keychain/SecretStore.h"

namespace keychain {

// The platform's secret service (Secret Service over D-Bus on Linux, the Keychain on macOS). Never
// falls back to storing secrets in clear. Each operation waits for the service, keeping the event
// loop running without user input meanwhile, since the service may have to ask the user to unlock.
class SystemSecretStore final : public SecretStore {
public:
    static SystemSecretStore &shared();

    Status save(const Item &item, const QString &secret) override;
    LoadResult load(const Item &item) override;
    Status remove(const Item &item) override;
};

} // namespace keychain
