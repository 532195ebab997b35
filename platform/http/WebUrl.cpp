/*
 * Checks a URL by its scheme and host text alone, without any name lookup; isSecureWebURL() builds
 * on the other two tests.
 */
#include "platform/http/WebUrl.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace http {

bool isWebURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses only literal addresses, so a host name other than localhost gives a null
    // address and thus false.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isSecureWebURL(const QUrl &url)
{
    return isWebURL(url)
           && (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 || isLoopbackHost(url.host()));
}

} // namespace http
