/*
 * Stores, reads and deletes secrets under a pair of server and key. The constructor cleans the
 * server text once, so save, load and remove address the same item; a change to the cleaning would
 * put items saved earlier out of reach.
 */
#include "service/account/KeyChain.h"

#include "platform/runtime/ConsoleLog.h"

#include <QRegularExpression>

KeyChain::KeyChain(keychain::SecretStore &store, const QString &keychainServer)
    : store_(store), server_(cleanedServer(keychainServer))
{
}

QString KeyChain::cleanedServer(const QString &keychainServer)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString server = keychainServer;
    server.remove(tag);
    server.remove(QStringLiteral("http://"), Qt::CaseSensitive);
    return server;
}

keychain::Status KeyChain::save(const QString &key, const QString &secret) const
{
    return store_.save(item(key), secret);
}

std::optional<QString> KeyChain::load(const QString &key) const
{
    keychain::LoadResult result = store_.load(item(key));
    if (result.status != keychain::Status::success) {
        consoleLine(QStringLiteral("Keychain status: ") + keychain::describe(result.status));
        return std::nullopt;
    }
    return std::move(result.secret);
}

keychain::Status KeyChain::remove(const QString &key) const
{
    return store_.remove(item(key));
}
