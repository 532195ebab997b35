#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace geo {

// Tile images kept on disk, one file per URL named by the URL's SHA-256, each written atomically.
// An entry older than maxAge counts as absent so the tile is fetched again.
class TileDiskCache {
public:
    static constexpr std::chrono::hours maxAge{24 * 7};

    explicit TileDiskCache(QString folder);
    // "map-tiles" in the application's cache folder.
    static QString defaultFolder();

    std::optional<QByteArray> read(const QUrl &url) const;
    // False when the file could not be written; the cache is left as it was.
    bool write(const QUrl &url, const QByteArray &data) const;

private:
    QString pathFor(const QUrl &url) const;

    QString folder_;
};

} // namespace geo
