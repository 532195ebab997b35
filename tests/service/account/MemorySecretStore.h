/*
 * Keeps secrets in a map keyed by server and account, in place of the platform's keychain. Tests
 * read or fill items directly, watch loads, and set refuseChanges to make changes fail.
 */
#pragma once

#include "platform/keychain/SecretStore.h"

#include <map>
#include <utility>

// A secret store in memory, counting reads; it can be told to refuse changes.
class MemorySecretStore : public keychain::SecretStore {
public:
    keychain::Status save(const keychain::Item &item, const QString &secret) override
    {
        if (refuseChanges)
            return keychain::Status::accessDenied;
        items[{item.server, item.account}] = secret;
        return keychain::Status::success;
    }
    keychain::LoadResult load(const keychain::Item &item) override
    {
        // Counted before the lookup, so a search that finds nothing counts too.
        ++loads;
        const auto found = items.find({item.server, item.account});
        if (found == items.end())
            return {keychain::Status::notFound, std::nullopt};
        return {keychain::Status::success, found->second};
    }
    keychain::Status remove(const keychain::Item &item) override
    {
        // Refusal comes before the lookup, so even a missing item gives accessDenied and not
        // notFound.
        if (refuseChanges)
            return keychain::Status::accessDenied;
        return items.erase({item.server, item.account}) ? keychain::Status::success : keychain::Status::notFound;
    }

    std::map<std::pair<QString, QString>, QString> items; // (server, account) -> secret
    int loads = 0;
    bool refuseChanges = false;
};
