#include "platform/http/HttpTransport.h"

#include "platform/http/DownloadThread.h"
#include "platform/http/Exchange.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QThread>

namespace http {

namespace {

// How long the network thread gets to handle the aborts before it stops: it handles each on a turn of its own, and
// nothing tells when it did.
constexpr auto networkThreadGrace = std::chrono::milliseconds(100);
// Aborts made this recently may still be on the network thread's queue (a busy machine delays its turns).
constexpr auto recentAborts = std::chrono::seconds(2);

// Ends every exchange still running before the manager goes with the application, and lets the network thread
// handle those aborts and any made just before: Qt never frees its half of a request still open when it stops.
void endRunningExchanges()
{
    QNetworkAccessManager &nam = Transport::manager();
    bool cancelled = false;
    for (QObject *child : nam.children())
        if (auto *exchange = dynamic_cast<Exchange *>(child)) {
            exchange->cancel();
            cancelled = true;
        }
    if (!cancelled && !Exchange::abortedWithin(recentAborts))
        return;
    QDeadlineTimer deadline(networkThreadGrace);
    while (!deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace

void Transfer::cancel()
{
    if (auto *exchange = static_cast<Exchange *>(exchange_.data()))
        exchange->cancel();
    if (download_)
        DownloadThread::instance().cancel(download_);
}

QNetworkAccessManager &Transport::manager()
{
    static QNetworkAccessManager *instance = [] {
        Q_ASSERT(QCoreApplication::instance());
        auto *m = new QNetworkAccessManager;
        m->moveToThread(QCoreApplication::instance()->thread());
        m->setParent(QCoreApplication::instance());
        qAddPostRoutine(endRunningExchanges);
        return m;
    }();
    return *instance;
}

Transfer Transport::send(Request request, Completion done, Progress uploadProgress, Progress downloadProgress)
{
    QNetworkAccessManager &nam = manager();
    auto start = [&nam, request = std::move(request),
                  callbacks = Exchange::Callbacks{std::move(done), std::move(uploadProgress),
                                                  std::move(downloadProgress)}]() mutable {
        auto *exchange = new Exchange(std::move(request), QString(), std::move(callbacks), &nam);
        exchange->start();
        return exchange;
    };
    if (QThread::currentThread() == nam.thread())
        return Transfer(start());
    QMetaObject::invokeMethod(
        &nam, [start = std::move(start)]() mutable { start(); }, Qt::QueuedConnection);
    return Transfer();
}

Transfer Transport::download(Request request, const QString &targetPath, Progress progress, Completion done)
{
    Q_ASSERT(QThread::currentThread() == manager().thread());
    Q_ASSERT(!targetPath.isEmpty());
    return Transfer(
        DownloadThread::instance().start(std::move(request), targetPath, std::move(progress), std::move(done)));
}

} // namespace http
