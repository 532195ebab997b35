#pragma once

class QString;
class QUrl;

namespace http {

// An http or https URL with a host: the only kind of address fetched or opened from outside input.
bool isWebURL(const QUrl &url);

// localhost, 127.0.0.0/8 or ::1.
bool isLoopbackHost(const QString &host);

// An https URL with a host, or an http one to a loopback host (development and tests): the only kind of address
// whose replies the program trusts (its service, its update feed).
bool isSecureWebURL(const QUrl &url);

} // namespace http
