/*
 * Keeps pictures in a list ordered by last use, with a hash from key to list node, so that neither
 * lookup nor eviction searches the list. The list, the hash and bytes_ must change together.
 */
#include "platform/image/DecodedImageCache.h"

namespace imaging {

DecodedImageCache &DecodedImageCache::shared()
{
    static DecodedImageCache cache;
    return cache;
}

QString DecodedImageCache::key(const QUrl &url, QSize pixelSize, int mode)
{
    // The URL goes in last: a later arg() call would take percent escapes in it for place markers.
    return QStringLiteral("%1 %2 %3 %4").arg(pixelSize.width()).arg(pixelSize.height()).arg(mode).arg(url.toString());
}

DecodedImageCache::Picture DecodedImageCache::find(const QUrl &url, QSize pixelSize, int mode)
{
    const auto it = index_.constFind(key(url, pixelSize, mode));
    if (it == index_.cend())
        return {};
    // Moving the node keeps its iterator valid, so index_ needs no change.
    entries_.splice(entries_.begin(), entries_, *it);
    return entries_.front().picture;
}

void DecodedImageCache::insert(const QUrl &url, QSize pixelSize, int mode, const Picture &picture)
{
    if (picture.image.isNull())
        return;
    const QString k = key(url, pixelSize, mode);
    if (const auto it = index_.constFind(k); it != index_.cend()) {
        bytes_ -= (*it)->picture.image.sizeInBytes();
        entries_.erase(*it);
    }
    entries_.push_front({k, picture});
    index_.insert(k, entries_.begin());
    bytes_ += picture.image.sizeInBytes();
    // The newest picture stays even when it alone exceeds the budget.
    while (bytes_ > budgetBytes_ && entries_.size() > 1) {
        bytes_ -= entries_.back().picture.image.sizeInBytes();
        index_.remove(entries_.back().key);
        entries_.pop_back();
    }
}

} // namespace imaging
