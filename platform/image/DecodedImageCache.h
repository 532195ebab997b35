#pragma once

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <list>

namespace imaging {

// Pictures decoded for one displayed pixel size, shared by every remote-image view, so that a view
// made again for a picture shown before draws it at once. Least recently used pictures go first once
// the store holds more than its budget of pixel bytes. Main thread only.
class DecodedImageCache {
public:
    static constexpr qint64 defaultBudget = 192ll * 1024 * 1024;

    explicit DecodedImageCache(qint64 budgetBytes = defaultBudget) : budgetBytes_(budgetBytes) {}

    static DecodedImageCache &shared();

    struct Picture {
        QImage image;
        QSize natural; // the size of the file's picture
    };

    // The picture of url decoded for pixelSize in the content mode named by mode; a null image when
    // not held.
    Picture find(const QUrl &url, QSize pixelSize, int mode);
    void insert(const QUrl &url, QSize pixelSize, int mode, const Picture &picture);

    qint64 bytes() const { return bytes_; }
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        QString key;
        Picture picture;
    };
    static QString key(const QUrl &url, QSize pixelSize, int mode);

    qint64 budgetBytes_;
    qint64 bytes_ = 0;
    std::list<Entry> entries_; // most recent first
    QHash<QString, std::list<Entry>::iterator> index_;
};

} // namespace imaging
