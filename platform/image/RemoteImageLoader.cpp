/*
 * Loads pictures by URL and merges simultaneous requests for the same one. load() adds a waiter to
 * pending_, and the first waiter for a URL schedules start(), which takes the bytes from the disk
 * cache or the network. Each outcome goes through deliver(), which removes the entry and answers
 * its waiters. A URL can be joined until then, so a path that skipped deliver() would leave later
 * loads of that URL waiting forever.
 */
#include "platform/image/RemoteImageLoader.h"

#include "platform/http/HttpTransport.h"
#include "platform/http/WebUrl.h"
#include "platform/runtime/SideWork.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace imaging {

namespace {

bool looksLikeImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead();
}

} // namespace

RemoteImageLoader::RemoteImageLoader(ImageCache cache, QObject *parent) : QObject(parent), cache_(std::move(cache)) {}

RemoteImageLoader &RemoteImageLoader::shared()
{
    // The parent is the application object, so the first call must come after that object exists,
    // and no call may follow its destruction, which deletes the loader.
    static auto *instance = new RemoteImageLoader(ImageCache(ImageCache::defaultFolder()),
                                                  QCoreApplication::instance());
    return *instance;
}

void RemoteImageLoader::serveOnlyFrom(ImageCache pictures)
{
    // A fetch already sent is still delivered, since offline_ is looked at only when start() runs.
    cache_ = std::move(pictures);
    offline_ = true;
}

bool RemoteImageLoader::isFetchable(const QUrl &url)
{
    return http::isWebURL(url);
}

void RemoteImageLoader::load(const QUrl &url, QObject *context, Completion done)
{
    auto &waiters = pending_[url];
    waiters.push_back({context, std::move(done)});
    // An earlier waiter means that start() is already scheduled or under way; its deliver() will
    // answer this one too.
    if (waiters.size() > 1)
        return;
    sidework::whenFree(this, [this, url] { start(url); });
}

void RemoteImageLoader::start(const QUrl &url)
{
    if (!isFetchable(url)) {
        // Queued, so that the callbacks run from the event loop even if start() was called
        // straight from load().
        QMetaObject::invokeMethod(
            this, [this, url] { deliver(url, std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    if (auto cached = cache_.read(url)) {
        QMetaObject::invokeMethod(
            this, [this, url, bytes = std::move(*cached)] { deliver(url, bytes); }, Qt::QueuedConnection);
        return;
    }
    if (offline_) {
        QMetaObject::invokeMethod(
            this, [this, url] { deliver(url, std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    http::Request request;
    request.request.setUrl(url);
    http::Transport::send(std::move(request), [self = QPointer(this), url](http::Reply reply) {
        if (!self)
            return;
        if (!reply.isSuccess())
            return self->deliver(url, std::nullopt);
        // Storing may wait for the disk; the views need not. A reply that is no image (a portal's page
        // sent with 200) is not kept, so a later view asks again.
        (void)QtConcurrent::run([cache = self->cache_, url, body = reply.body] {
            // Works on copies of the cache, URL and body, so the loader may be destroyed or given
            // another cache while this runs on a pool thread.
            if (looksLikeImage(body))
                cache.store(url, body);
        });
        self->deliver(url, reply.body);
    });
}

void RemoteImageLoader::deliver(const QUrl &url, const std::optional<QByteArray> &bytes)
{
    // Taken out before any callback runs: a callback may load the same URL again, which must begin
    // a new round instead of joining this finished one.
    const std::vector<Waiter> waiters = pending_.take(url);
    for (const Waiter &waiter : waiters) {
        // A context that was null from the start looks like a destroyed one, so its callback is
        // not called either.
        if (waiter.context)
            waiter.done(bytes);
    }
}

} // namespace imaging

#include "moc_RemoteImageLoader.cpp"
