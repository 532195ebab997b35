#pragma once

#include "tests/support/QtWait.h"

#include "platform/http/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

// Waits until every request sent through the transport has ended and its reply is gone. A fixture whose
// objects send requests of their own calls it before it ends: Qt never frees the network thread's half
// of a request still open when the process exits, and the sanitizer build reports that as a leak.
inline bool waitForIdleTransport()
{
    return waitFor([] { return http::Transport::manager().findChildren<QNetworkReply *>().isEmpty(); });
}
