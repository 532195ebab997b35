#pragma once

#include "platform/map/MapSettings.h"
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

inline geo::MapSettings testMapSettings(const TestService &service)
{
    geo::MapSettings settings;
    settings.tileURLTemplate = service.baseURL() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
    settings.tileAttribution = QStringLiteral("Tiles © Test Cartography");
    settings.geocoderURL = service.baseURL() + QStringLiteral("/geocoder");
    settings.userAgent = QStringLiteral("PelmoxTest/1.0");
    return settings;
}
