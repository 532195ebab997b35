/*
 * Builds a small tile server's content for map tests. A tile's key determines its colour, its PNG
 * and its path, and serveTiles registers one reply for each key of a zoom level. The settings
 * point the map at the same service, so the URL template and tilePath must keep the same layout.
 */
#pragma once

#include "platform/map/MapSettings.h"
#include "platform/map/TileKey.h"
#include "tests/support/TestService.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

// Generated tiles served by the local test service: each tile is filled with a colour of its own,
// framed and labelled "z/x/y".
inline QColor tileColor(const geo::TileKey &key)
{
    // The weights spread neighbouring tiles over different hues: z 3, x 1, y 2 gives 53 + 194 + 93
    // = 340.
    return QColor::fromHsv((key.x * 53 + key.y * 97 + key.z * 31) % 360, 70, 235);
}

inline std::string tilePNG(const geo::TileKey &key)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(tileColor(key));
    QPainter painter(&image);
    painter.setPen(QColor(90, 90, 90));
    // The outline of a 255-wide rectangle covers pixels 0 to 255, the full tile.
    painter.drawRect(0, 0, 255, 255);
    painter.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter,
                     QStringLiteral("%1/%2/%3").arg(key.z).arg(key.x).arg(key.y));
    // Painting ends before the image is encoded.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data().toStdString();
}

inline std::string tilePath(const geo::TileKey &key)
{
    return "/tiles/" + std::to_string(key.z) + "/" + std::to_string(key.x) + "/" + std::to_string(key.y) + ".png";
}

// Every tile of zoom z.
inline void serveTiles(TestService &service, int z, std::chrono::milliseconds delay = {})
{
    // A level has 2^z tiles a side, so z 3 already encodes 64 images up front.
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
