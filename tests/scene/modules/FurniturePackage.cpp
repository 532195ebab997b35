#include "FurniturePackage.h"

#include "platform/archive/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <array>
#include <cmath>

namespace furniture_package {

namespace {

struct Box {
    std::array<float, 3> min;
    std::array<float, 3> max;
    const char *material;
};

// Six faces of a box, each a detail x detail grid of quads with texture coordinates over the face;
// each vertex has its texture coordinate at the same index.
void writeBox(QTextStream &obj, const Box &box, int detail, int &vertexBase)
{
    obj << "usemtl " << box.material << "\n";
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int first = vertexBase;
            for (int j = 0; j <= detail; ++j) {
                for (int i = 0; i <= detail; ++i) {
                    std::array<float, 3> p{};
                    p[axis] = side ? box.max[axis] : box.min[axis];
                    p[u] = box.min[u] + (box.max[u] - box.min[u]) * float(i) / float(detail);
                    p[v] = box.min[v] + (box.max[v] - box.min[v]) * float(j) / float(detail);
                    obj << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << "\n";
                    obj << "vt " << float(i) / float(detail) << ' ' << float(j) / float(detail) << "\n";
                }
            }
            vertexBase += (detail + 1) * (detail + 1);
            const auto at = [&](int i, int j) { return first + j * (detail + 1) + i + 1; };
            for (int j = 0; j < detail; ++j) {
                for (int i = 0; i < detail; ++i) {
                    // Counter-clockwise seen from outside: the winding flips with the side.
                    std::array<int, 4> quad{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                    if (!side)
                        std::swap(quad[1], quad[3]);
                    obj << "f";
                    for (int index : quad)
                        obj << ' ' << index << '/' << index;
                    obj << "\n";
                }
            }
        }
    }
}

QImage woodTexture()
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const float grain = 0.5f + 0.5f * std::sin(float(x) * 0.35f + 3.0f * std::sin(float(y) * 0.05f));
            image.setPixel(x, y, qRgb(int(120 + 60 * grain), int(72 + 40 * grain), int(38 + 20 * grain)));
        }
    return image;
}

} // namespace

void writeChairFolder(const QString &folder, int detail)
{
    QDir().mkpath(folder);
    const std::array<Box, 7> boxes{{
        {{0, 42, 0}, {45, 47, 45}, "Chair_Wood"},   // seat
        {{2, 47, 40}, {43, 90, 45}, "Chair_Wood"},  // back
        {{5, 49, 39}, {40, 80, 40}, "Seat_Fabric"}, // cushion on the back
        {{2, 0, 2}, {6, 42, 6}, "Chair_Wood"},      // legs
        {{39, 0, 2}, {43, 42, 6}, "Chair_Wood"},
        {{2, 0, 39}, {6, 42, 43}, "Chair_Wood"},
        {{39, 0, 39}, {43, 42, 43}, "Chair_Wood"},
    }};
    QFile objFile(QDir(folder).filePath(QStringLiteral("chair.obj")));
    objFile.open(QIODevice::WriteOnly);
    QTextStream obj(&objFile);
    obj << "mtllib chair.mtl\no chair\n";
    int vertexBase = 0;
    for (const Box &box : boxes)
        writeBox(obj, box, box.material == std::string_view("Seat_Fabric") ? 1 : detail, vertexBase);
    obj.flush();

    QFile mtl(QDir(folder).filePath(QStringLiteral("chair.mtl")));
    mtl.open(QIODevice::WriteOnly);
    mtl.write("newmtl Chair_Wood\nKd 1 1 1\nNs 40\nmap_Kd textures/oak.png\n\n"
              "newmtl Seat_Fabric\nKd 0.55 0.12 0.1\nNs 4\n");
    QDir(folder).mkpath(QStringLiteral("textures"));
    woodTexture().save(QDir(folder).filePath(QStringLiteral("textures/oak.png")), "PNG");

    QFile meta(QDir(folder).filePath(QStringLiteral("units.pmeta")));
    meta.open(QIODevice::WriteOnly);
    meta.write(R"({"units":"centimeters","originOffset":{"x":0,"y":0,"z":0}})");
}

bool writeChairPackage(const QString &file, int detail)
{
    QTemporaryDir folder;
    writeChairFolder(folder.path(), detail);
    QFile::remove(file);
    return !archive::ZipWriter(file).writeFolder(folder.path());
}

} // namespace furniture_package
