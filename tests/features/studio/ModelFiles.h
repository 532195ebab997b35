#pragma once

#include "tests/support/WriteFile.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

// Writes a small textured room as the studio imports it: "house.obj", "house.mtl" and "textures/" (a floor and
// a wall picture) in folder; returns folder. The room is 8 m wide, 3 m high and 6 m deep.
inline QString writeModelFiles(const QString &folder)
{
    writeFile(folder + QStringLiteral("/house.obj"),
              "mtllib house.mtl\n"
              "v -4 0 -3\nv 4 0 -3\nv 4 0 3\nv -4 0 3\n"
              "v -4 3 -3\nv 4 3 -3\nv 4 3 3\nv -4 3 3\n"
              "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
              "vn 0 1 0\nvn 0 0 1\nvn -1 0 0\nvn 1 0 0\n"
              "usemtl floor\nf 4/1/1 3/2/1 2/3/1 1/4/1\n"
              "usemtl wall\nf 1/1/2 2/2/2 6/3/2 5/4/2\nf 4/1/4 1/2/4 5/3/4 8/4/4\nf 2/1/3 3/2/3 7/3/3 6/4/3\n");
    writeFile(folder + QStringLiteral("/house.mtl"), "newmtl floor\nKd 1 1 1\nmap_Kd textures/floor.png\n"
                                                     "newmtl wall\nKd 1 1 1\nmap_Kd textures/wall.png\n");
    QImage floor(64, 64, QImage::Format_RGB32);
    floor.fill(QColor(176, 132, 92));
    {
        QPainter painter(&floor);
        painter.setPen(QColor(140, 100, 66));
        for (int x = 0; x < 64; x += 8)
            painter.drawLine(x, 0, x, 63);
    }
    QDir().mkpath(folder + QStringLiteral("/textures"));
    floor.save(folder + QStringLiteral("/textures/floor.png"));
    QImage wall(32, 32, QImage::Format_RGB32);
    wall.fill(QColor(226, 222, 212));
    wall.save(folder + QStringLiteral("/textures/wall.png"));
    return folder;
}
