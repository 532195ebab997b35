#pragma once

#include "platform/map/TileKey.h"
#include "tests/support/EncodedImage.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <string>

// Generated tiles: each is filled with a colour of its own, framed and labelled "z/x/y".
inline QColor tileColor(const geo::TileKey &key)
{
    return QColor::fromHsv((key.x * 53 + key.y * 97 + key.z * 31) % 360, 70, 235);
}

inline std::string tilePNG(const geo::TileKey &key)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(tileColor(key));
    QPainter painter(&image);
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(0, 0, 255, 255);
    painter.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter,
                     QStringLiteral("%1/%2/%3").arg(key.z).arg(key.x).arg(key.y));
    painter.end();
    return encodedImage(image).toStdString();
}
