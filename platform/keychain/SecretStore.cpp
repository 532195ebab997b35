/*
 * Turns a store's outcome into log text; the names are indexed by the Status value, so a change to
 * that enum's order needs the same change here.
 */
#include "platform/keychain/SecretStore.h"

namespace keychain {

QString describe(Status status)
{
    static const char *const names[] = {"success", "not found", "access denied", "unavailable", "failure"};
    const auto code = static_cast<int>(status);
    return QStringLiteral("%1 (%2)").arg(code).arg(QLatin1String(names[code]));
}

} // namespace keychain
