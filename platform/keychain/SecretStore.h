#pragma once

#include <QString>

#include <optional>

namespace keychain {

// Outcome of one secret-store operation.
enum class Status {
    success,
    notFound,     // no item with these attributes
    accessDenied, // the store or the user refused
    unavailable,  // no secret service on this system
    failure,      // anything else
};

// Decimal code and name, for log lines: "1 (not found)".
QString describe(Status status);

// An internet-password item: a secret addressed by server and account.
struct Item {
    QString server;
    QString account;
};

struct LoadResult {
    Status status = Status::notFound;
    std::optional<QString> secret; // present exactly on success
};

// A store of text secrets. Operations are synchronous and run on the calling (main) thread.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Stores the secret, replacing any item with the same attributes.
    virtual Status save(const Item &item, const QString &secret) = 0;
    virtual LoadResult load(const Item &item) = 0;
    virtual Status remove(const Item &item) = 0;
};

} // namespace keychain
