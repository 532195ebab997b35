/*
 * Splits each download between two threads that meet only through posted calls. The main thread
 * owns the callbacks, the worker owns the exchanges, and an id links the two maps, so neither map
 * needs a lock. Starting posts work to the worker, and progress and replies are posted back and
 * looked up by id on arrival. Removing an id from the callbacks is therefore enough to silence
 * whatever is still queued for it.
 */
#include "platform/http/DownloadThread.h"

#include "platform/http/Exchange.h"
#include "platform/runtime/MainThread.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace http {

DownloadThread &DownloadThread::instance()
{
    static DownloadThread *instance = [] {
        Q_ASSERT(mainthread::isCurrent());
        // Goes first thing as the application goes: later its thread could no longer free the manager.
        qAddPostRoutine([] { delete instance; });
        return new DownloadThread;
    }();
    return *instance;
}

DownloadThread::DownloadThread()
{
    thread_.setObjectName(QStringLiteral("Downloads"));
    // Has no parent, since an object with a parent cannot be moved to another thread.
    manager_ = new QNetworkAccessManager;
    manager_->moveToThread(&thread_);
    // The manager, its exchanges and their replies go on the thread, as its loop ends.
    connect(&thread_, &QThread::finished, manager_, &QObject::deleteLater);
    thread_.start();
}

DownloadThread::~DownloadThread()
{
    // Waiting lets the worker finish its deferred deletions before the members it uses are
    // destroyed.
    thread_.quit();
    thread_.wait();
}

quint64 DownloadThread::start(Request request, QString targetPath, Progress progress, Completion done)
{
    const quint64 id = ++lastId_;
    // Stored before the work is posted, so that even the earliest reply finds its callbacks.
    callbacks_.emplace(id, Callbacks{std::move(progress), std::move(done)});
    QMetaObject::invokeMethod(
        manager_,
        [this, id, request = std::move(request), targetPath = std::move(targetPath)]() mutable {
            Exchange::Callbacks callbacks;
            callbacks.downloadProgress = [this, id](qint64 received, qint64 total) {
                QMetaObject::invokeMethod(
                    this, [this, id, received, total] { deliverProgress(id, received, total); }, Qt::QueuedConnection);
            };
            callbacks.done = [this, id](Reply reply) {
                exchanges_.erase(id);
                QMetaObject::invokeMethod(
                    this, [this, id, reply = std::move(reply)]() mutable { deliverReply(id, std::move(reply)); },
                    Qt::QueuedConnection);
            };
            auto *exchange = new Exchange(std::move(request), targetPath, std::move(callbacks), manager_);
            // Entered before the start: an exchange that fails at once calls done, which erases
            // the id, and the reverse order would leave a dead entry.
            exchanges_.emplace(id, exchange);
            exchange->start();
        },
        Qt::QueuedConnection);
    return id;
}

void DownloadThread::cancel(quint64 id)
{
    if (!callbacks_.erase(id))
        return;
    // Blocks until the worker has run this, so calling it from the worker itself would deadlock.
    QMetaObject::invokeMethod(
        manager_,
        [this, id] {
            // The start was posted earlier to the same object and has run by now; a missing id
            // means the exchange has ended.
            const auto running = exchanges_.find(id);
            if (running == exchanges_.end())
                return;
            if (Exchange *exchange = running->second)
                exchange->cancel();
            // A cancelled exchange does not call done, so its entry is erased here.
            exchanges_.erase(running);
        },
        Qt::BlockingQueuedConnection);
}

bool DownloadThread::isIdle()
{
    // A reply still queued for the main thread keeps its entry here.
    if (!callbacks_.empty())
        return false;
    bool idle = false;
    QMetaObject::invokeMethod(
        manager_,
        [this, &idle] {
            // A finished reply is only released once the deferred deletions of the thread have run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            idle = exchanges_.empty() && manager_->findChildren<QNetworkReply *>().isEmpty();
        },
        Qt::BlockingQueuedConnection);
    return idle;
}

void DownloadThread::deliverProgress(quint64 id, qint64 received, qint64 total)
{
    const auto found = callbacks_.find(id);
    if (found == callbacks_.end() || !found->second.progress)
        return;
    const Progress progress = found->second.progress; // the callback may cancel its own download
    progress(received, total);
}

void DownloadThread::deliverReply(quint64 id, Reply reply)
{
    const auto found = callbacks_.find(id);
    if (found == callbacks_.end())
        return;
    // Taken out and erased before it runs, so the callback finds its own download already gone and
    // may start or cancel others.
    const Completion done = std::move(found->second.done);
    callbacks_.erase(found);
    if (done)
        done(std::move(reply));
}

} // namespace http
