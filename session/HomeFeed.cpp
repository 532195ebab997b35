#include "session/HomeFeed.h"

#include "service/account/OrvAuthCore.h"
#include "ui-kit/PreviewMode.h"

using engine::BaseViewMode;
using engine::MainViewMode;

HomeFeed::HomeFeed(OrvAuthCore &account, QObject *parent) : QObject(parent), account_(account) {}

void HomeFeed::setFeed(std::optional<Curation::Global> feed)
{
    Q_EMIT changed();
    feed_ = std::move(feed);
}

void HomeFeed::show(bool force, Completion completion, std::function<void()> failed)
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (engine_)
                engine_->setBaseViewMode(BaseViewMode::main(MainViewMode::curation));
        },
        Qt::QueuedConnection);
    load(force, std::move(completion), std::move(failed));
}

void HomeFeed::load(bool force, Completion completion, std::function<void()> failed)
{
    if (feed_ && !force)
        return;
    const auto url = isPreviewMode() ? std::nullopt : account_.serviceURL(QStringLiteral("/curation"), {});
    if (!url) {
        if (failed)
            failed();
        return;
    }
    Q_EMIT loading(true);
    QPointer<HomeFeed> self(this);
    // What of the feed reads is shown; what does not is counted and told.
    account_.jsonDataTask<Curation::Readable>(
        *url, account_.token(), QStringLiteral("GET"), std::nullopt,
        [self, completion = std::move(completion)](Curation::Readable read) {
            if (self) {
                Q_EMIT self->loading(false);
                self->setFeed(read.feed);
                if (read.unreadable > 0)
                    Q_EMIT self->partlyUnreadable(
                        read.unreadable == 1
                            ? QStringLiteral("One item of the home feed could not be read and is not shown.")
                            : QStringLiteral("%1 items of the home feed could not be read and are not shown.")
                                  .arg(read.unreadable));
            }
            if (completion)
                completion(read.feed);
        },
        // The indicator must not stay up after a failure.
        [self, failed = std::move(failed)](const RequestError &) {
            if (self)
                Q_EMIT self->loading(false);
            if (failed)
                failed();
        });
}

#include "moc_HomeFeed.cpp"
