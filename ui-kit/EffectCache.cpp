/*
 * Keeps the rendered layers in a list ordered by last use, searched linearly by key. A hit moves
 * to the front and a miss is rendered there, pushing out the last entry once capacity is exceeded.
 */
#include "ui-kit/EffectCache.h"

#include <QHash>

#include <algorithm>

QImage EffectCache::image(const QString &key, const std::function<QImage()> &make)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto &e) { return e.first == key; });
    if (it != entries_.end()) {
        // Splicing relinks the node without copying the image.
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().second;
    }
    entries_.emplace_front(key, make());
    if (entries_.size() > capacity_)
        entries_.pop_back();
    return entries_.front().second;
}

QString EffectCache::pixelsKey(const QImage &image)
{
    const size_t pixels = qHashBits(image.constBits(), std::size_t(image.sizeInBytes()));
    return QStringLiteral("%1x%2@%3 %4")
        .arg(image.width())
        .arg(image.height())
        .arg(image.devicePixelRatio())
        .arg(pixels, 0, 16);
}
