#pragma once

#include "platform/map/TileKey.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace geo {

// Where tiles and places come from and how requests identify themselves. Each value is a setting
// with a public default; tests point them at a local service.
struct MapSettings {
    static constexpr const char *tileURLTemplateKey = "map/tileURLTemplate";
    static constexpr const char *tileAttributionKey = "map/tileAttribution";
    static constexpr const char *geocoderURLKey = "map/geocoderURL";
    static constexpr const char *userAgentKey = "map/userAgent";

    // "{z}", "{x}" and "{y}" are replaced by the tile's zoom, column and row.
    QString tileURLTemplate = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    // Drawn on the map, as the tile source's licence requires.
    QString tileAttribution = QStringLiteral("© OpenStreetMap contributors");
    // Base URL of a geocoder that speaks the open search/reverse API.
    QString geocoderURL = QStringLiteral("https://nominatim.openstreetmap.org");
    QString userAgent = QStringLiteral("Pelmox/" PELMOX_VERSION " (desktop)");

    // The text stored under a key, if any.
    using Lookup = std::function<std::optional<QString>(const QString &key)>;
    // Defaults overridden by every non-empty value lookup finds under the keys above.
    static MapSettings load(const Lookup &lookup);

    // Empty when the template does not make an http(s) URL.
    QUrl tileURL(const TileKey &key) const;
};

} // namespace geo
