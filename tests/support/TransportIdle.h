#pragma once

#include <cstdio>

#include "tests/support/QtWait.h"

#include "platform/http/DownloadThread.h"
#include "platform/http/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

// Waits until every request sent through the transport has ended and its reply is gone. A fixture whose
// objects send requests of their own calls it before it ends: Qt never frees the network thread's half
// of a request still open when the process exits, and the sanitizer build reports that as a leak.
inline bool waitForIdleTransport()
{
    if (waitFor([] {
            // A finished reply is only released once the deferred deletions have run, which spinning the loop
            // outside exec() does not do.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return http::Transport::manager().findChildren<QNetworkReply *>().isEmpty()
                   && http::DownloadThread::instance().isIdle();
        }))
        return true;
    for (const QNetworkReply *reply : http::Transport::manager().findChildren<QNetworkReply *>())
        std::fprintf(stderr, "still open: %s\n", qPrintable(reply->url().toString()));
    if (!http::DownloadThread::instance().isIdle())
        std::fprintf(stderr, "a download is still open\n");
    return false;
}
