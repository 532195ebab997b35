/*
 * Fills a TestService with generated PNG tiles and builds map settings that fetch from it. The
 * serving functions script one reply per tile under the path tilePath makes, and testMapSettings
 * puts the same layout into its URL template, so the two must change together. A tile that was not
 * scripted gets the service's 404.
 */
#pragma once

#include "platform/map/MapSettings.h"
#include "platform/map/WebMercator.h"
#include "tests/support/TileImages.h"
#include "tests/support/TestService.h"

// Tiles and geocoder answers served by the local test service.
inline std::string tilePath(const geo::TileKey &key)
{
    return "/tiles/" + std::to_string(key.z) + "/" + std::to_string(key.x) + "/" + std::to_string(key.y) + ".png";
}

// Every tile of zoom z.
inline void serveTiles(TestService &service, int z, std::chrono::milliseconds delay = {})
{
    // A zoom has 2^z tiles a side, so z = 3 draws and scripts 64 PNGs before this returns.
    for (int x = 0; x < (1 << z); ++x) {
        for (int y = 0; y < (1 << z); ++y) {
            TestService::Reply reply;
            reply.body = tilePNG({z, x, y});
            reply.headers.emplace("Content-Type", "image/png");
            reply.delay = delay;
            service.on("GET", tilePath({z, x, y}), reply);
        }
    }
}

// The tiles within radius tiles of centre at each zoom from firstZoom to lastZoom.
inline void serveTilesAround(TestService &service, const geo::Coordinate &centre, int firstZoom, int lastZoom,
                             int radius)
{
    for (int z = firstZoom; z <= lastZoom; ++z) {
        // Dividing by the 256-pixel tile size turns pixels into tile units: 700, 300 becomes 2.73,
        // 1.17, which is tile 2/1.
        const QPointF at = geo::web_mercator::project(centre, z) / 256;
        for (int x = int(at.x()) - radius; x <= int(at.x()) + radius; ++x) {
            for (int y = int(at.y()) - radius; y <= int(at.y()) + radius; ++y) {
                // Columns past the map's edge are dropped, not wrapped round to the other side.
                if (x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
                    continue;
                TestService::Reply reply;
                reply.body = tilePNG({z, x, y});
                reply.headers.emplace("Content-Type", "image/png");
                service.on("GET", tilePath({z, x, y}), reply);
            }
        }
    }
}

inline geo::MapSettings testMapSettings(const TestService &service)
{
    geo::MapSettings settings;
    settings.tileURLTemplate = service.baseURL() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
    settings.tileAttribution = QStringLiteral("Tiles © Test Cartography");
    settings.geocoderURL = service.baseURL() + QStringLiteral("/geocoder");
    settings.userAgent = QStringLiteral("PelmoxTest/1.0");
    return settings;
}
