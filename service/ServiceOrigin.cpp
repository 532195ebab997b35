/*
 * Reads the configured service address, reduces it to scheme, host and port, and tells whether a
 * URL belongs to it. resolve finds the text and passes it to parse, the one way to a
 * ServiceOrigin; contains then compares URLs with the normalized result.
 */
#include "service/ServiceOrigin.h"

#include "foundation/SettingsStore.h"
#include "platform/http/WebUrl.h"

std::optional<ServiceOrigin> ServiceOrigin::parse(const QString &text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!http::isSecureWebURL(url) || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // A lone slash is accepted but not copied into the origin, so paths can be appended to baseURL
    // without doubling it.
    if (url.path() != QLatin1String("") && url.path() != QLatin1String("/"))
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host().toLower());
    // port() is -1 when the address names none, and setting -1 leaves it out of baseURL again.
    origin.setPort(url.port());
    return ServiceOrigin(origin);
}

ServiceOrigin::Resolution ServiceOrigin::resolve(const SettingsStore &settings)
{
    QString text = qEnvironmentVariable(environmentVariable);
    QString source = QString::fromLatin1(environmentVariable);
    // An unset and an empty variable both fall back to the setting. A variable with an
    // unacceptable address does not: it is refused below, with the variable named as the source.
    if (text.isEmpty()) {
        text = settings.string(QString::fromLatin1(settingKey)).value_or(QString());
        source = QStringLiteral("the setting ") + QString::fromLatin1(settingKey);
    }
    if (text.isEmpty())
        return {std::nullopt, QStringLiteral("No service address is configured: set %1 or the setting %2.")
                                  .arg(QString::fromLatin1(environmentVariable), QString::fromLatin1(settingKey))};
    if (auto origin = parse(text))
        return {origin, {}};
    return {std::nullopt, QStringLiteral("The service address in %1 was refused: it must be an https address "
                                         "(http only on this computer). Correct the setting %2.")
                              .arg(source, QString::fromLatin1(settingKey))};
}

QString ServiceOrigin::baseURL() const
{
    return url_.toString(QUrl::FullyEncoded);
}

bool ServiceOrigin::contains(const QUrl &url) const
{
    // A missing port counts as the scheme's default, so an https URL with port 443 matches an
    // origin without a port, while port 8443 does not. Hosts must be equal as a whole; a subdomain
    // is a different origin.
    return url.scheme().compare(url_.scheme(), Qt::CaseInsensitive) == 0
           && url.host().compare(url_.host(), Qt::CaseInsensitive) == 0
           && url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80)
                  == url_.port(url_.scheme() == QLatin1String("https") ? 443 : 80)
           && url.userInfo().isEmpty();
}
