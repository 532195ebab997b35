/*
 * Reads two record files and writes the files that their addresses stand for. The last folder in
 * an address picks the content: swatch paints a texture for a material, piece answers a list of
 * Parts for furniture. The same Parts feed objText, for the model in the package, and picture, for
 * the thumbnail, so the two agree. The finishes table likewise serves both the material library
 * and the thumbnail's colours. writeSampleCatalogue drives it all and stops at the first failure.
 */
#include "SampleCatalogue.h"

#include "ObjBuilder.h"
#include "ProceduralTextures.h"

#include "platform/archive/ZipWriter.h"
#include "platform/image/ImageCache.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

using glm::vec3;

constexpr int swatchSize = 256;
constexpr int pictureSide = 128;

// Every record of a catalogue file: the groups' data, flattened.
std::vector<QJsonObject> records(const QString &file)
{
    // An unreadable file and broken JSON both end as an empty list, which writeSampleCatalogue
    // takes as a failure.
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    std::vector<QJsonObject> out;
    for (const QJsonValue &group : QJsonDocument::fromJson(input.readAll()).array())
        for (const QJsonValue &record : group.toObject().value(QLatin1String("data")).toArray())
            out.push_back(record.toObject());
    return out;
}

// The folder an address names its asset by: ".../materials/oak-planks/swatch.jpg" is "oak-planks".
QString assetName(const QUrl &url)
{
    // An address with fewer than two path parts gives an empty name, which matches no swatch and
    // no piece.
    const QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[parts.size() - 2] : QString();
}

// Takes the name from ImageCache itself, so that a lookup by address finds the generated file.
QString cachedPath(const QString &folder, const QUrl &url)
{
    return folder + QLatin1Char('/') + imaging::ImageCache::fileName(url);
}

QColor blend(QColor a, QColor b, float t)
{
    // A height slightly outside 0 to 1 could otherwise push a channel past the range fromRgbF
    // accepts.
    t = std::clamp(t, 0.0f, 1.0f);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QImage swatch(const QString &name)
{
    using namespace textures;
    // Height 0 gives low and height 1 gives high, so for the bricks low is the mortar's colour.
    const auto between = [](QColor low, QColor high, Height pattern) {
        return colour(swatchSize, [=](float u, float v) { return blend(low, high, pattern(u, v)); });
    };
    // A painted wall: one colour, faintly mottled.
    const Height paintFinish = [](float u, float v) { return noise(u, v, 16, 3); };
    static const std::map<QString, std::function<QImage()>> swatches = {
        {QStringLiteral("oak-planks"), [&] { return between(QColor(120, 78, 42), QColor(196, 146, 94), planks); }},
        {QStringLiteral("walnut"), [&] { return between(QColor(62, 38, 24), QColor(126, 84, 54), grain); }},
        {QStringLiteral("carrara-marble"),
         [&] { return between(QColor(150, 150, 155), QColor(242, 240, 236), marble); }},
        {QStringLiteral("brushed-concrete"),
         [&] { return between(QColor(150, 148, 144), QColor(205, 203, 198), concrete); }},
        {QStringLiteral("linen-weave"), [&] { return between(QColor(170, 160, 140), QColor(226, 218, 200), weave); }},
        {QStringLiteral("brick-slip"), [&] { return between(QColor(150, 146, 138), QColor(168, 80, 54), bricks); }},
        {QStringLiteral("sage-paint"),
         [&] { return between(QColor(128, 146, 118), QColor(150, 168, 140), paintFinish); }},
        {QStringLiteral("chalk-white"),
         [&] { return between(QColor(226, 224, 218), QColor(244, 242, 238), paintFinish); }},
    };
    // An unknown name gives a null image, which fails the whole catalogue.
    const auto found = swatches.find(name);
    return found == swatches.end() ? QImage() : found->second();
}

// One solid of a piece: a box between two corners, or an upright cylinder on its base.
struct Part {
    enum class Shape { box, cylinder } shape;
    vec3 from; // box: the low corner; cylinder: the centre of its base
    vec3 to;   // box: the high corner; cylinder: (radius, height, unused)
    QByteArray material;
};

struct Finish {
    QByteArray name;
    QColor colour;
};

// Each material a piece uses must be listed here: the names become newmtl entries, and a missing
// one would leave usemtl without a definition and turn the part grey in the picture.
const Finish finishes[] = {
    {"oak", QColor(160, 112, 66)},
    {"walnut", QColor(84, 54, 34)},
    {"linen", QColor(206, 196, 176)},
    {"steel", QColor(52, 54, 58)},
};

QColor colourOf(const QByteArray &material)
{
    for (const Finish &finish : finishes)
        if (finish.name == material)
            return finish.colour;
    return Qt::gray;
}

Part box(vec3 low, vec3 high, const char *material)
{
    return {Part::Shape::box, low, high, material};
}
// The Part's second vector carries the radius in x and the height in y; it is not a position.
Part cylinder(vec3 base, float radius, float height, const char *material)
{
    return {Part::Shape::cylinder, base, vec3(radius, height, 0), material};
}

// The pieces of the sample catalogue, in metres, standing on y = 0 and centred on x = z = 0.
std::vector<Part> piece(const QString &name)
{
    if (name == QLatin1String("oak-stool")) {
        // The seat spans 0.42 to 0.46 m and the legs end at its underside. They stand 120 degrees
        // apart on a circle of 0.12 m: (-0.06, 0.104) is 0.12 m from the centre.
        std::vector<Part> parts{cylinder({0, 0.42f, 0}, 0.19f, 0.04f, "oak")};
        for (const auto &[x, z] : {std::pair{0.12f, 0.0f}, {-0.06f, 0.104f}, {-0.06f, -0.104f}})
            parts.push_back(cylinder({x, 0, z}, 0.018f, 0.42f, "oak"));
        return parts;
    }
    if (name == QLatin1String("walnut-side-table"))
        return {cylinder({0, 0.52f, 0}, 0.25f, 0.03f, "walnut"), cylinder({0, 0.02f, 0}, 0.03f, 0.5f, "steel"),
                cylinder({0, 0, 0}, 0.18f, 0.02f, "steel")};
    if (name == QLatin1String("linen-bench")) {
        std::vector<Part> parts{box({-0.7f, 0.3f, -0.225f}, {0.7f, 0.34f, 0.225f}, "oak"),
                                box({-0.68f, 0.34f, -0.21f}, {0.68f, 0.45f, 0.21f}, "linen")};
        // These are the legs' low corners, hence the uneven values: a leg from -0.64 to -0.6
        // mirrors one from 0.6 to 0.64.
        for (float x : {-0.64f, 0.6f})
            for (float z : {-0.19f, 0.15f})
                parts.push_back(box({x, 0, z}, {x + 0.04f, 0.3f, z + 0.04f}, "oak"));
        return parts;
    }
    return {};
}

QByteArray objText(const std::vector<Part> &parts)
{
    // The library name must match the model.mtl entry that writePackage stores beside the model.
    ObjBuilder obj("Pelmox sample furniture", "model.mtl");
    int index = 0;
    for (const Part &part : parts) {
        obj.object("part_" + QByteArray::number(++index), part.material);
        if (part.shape == Part::Shape::box)
            obj.box(part.from, part.to);
        else
            obj.cylinder(part.from, part.to.x, part.to.y);
    }
    return obj.text();
}

QByteArray furnitureMaterials()
{
    // Writes all finishes into each package, used or not. Kd takes fractions of 1: oak's 160, 112,
    // 66 becomes 0.627 0.439 0.259.
    QByteArray text = "# Pelmox sample furniture materials\n";
    for (const Finish &finish : finishes)
        text += "newmtl " + finish.name + "\nKd " + QByteArray::number(finish.colour.redF(), 'f', 3) + " "
                + QByteArray::number(finish.colour.greenF(), 'f', 3) + " "
                + QByteArray::number(finish.colour.blueF(), 'f', 3) + "\nNs 40\n\n";
    return text;
}

bool writePackage(const std::vector<Part> &parts, const QString &path)
{
    // The answer of writeStored converts to true on failure, hence the negation. The pieces are
    // built in metres around the origin, so the metadata carries no offset.
    const archive::ZipWriter zip(path, archive::ExistingDestination::replace);
    return !zip.writeStored({{QStringLiteral("model.obj"), objText(parts)},
                             {QStringLiteral("model.mtl"), furnitureMaterials()},
                             {QStringLiteral("units.pmeta"),
                              QByteArrayLiteral(R"({"units":"meters","originOffset":{"x":0,"y":0,"z":0}})")}},
                            4);
}

// A part seen from the front: x across, y up, in metres.
QRectF frontView(const Part &part)
{
    // y points up here, so the rectangle's top() is the part's lower edge and bottom() its upper
    // one; picture relies on this when it flips y.
    if (part.shape == Part::Shape::box)
        return QRectF(QPointF(part.from.x, part.from.y), QPointF(part.to.x, part.to.y));
    return QRectF(part.from.x - part.to.x, part.from.y, 2 * part.to.x, part.to.y);
}

// The piece seen from the front, each part shaded from its top down, on a pale ground.
QImage picture(const std::vector<Part> &parts)
{
    QRectF extent;
    for (const Part &part : parts)
        extent = extent.united(frontView(part));
    QImage image(pictureSide, pictureSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, pictureSide);
    ground.setColorAt(0, QColor(238, 236, 232));
    ground.setColorAt(1, QColor(214, 210, 204));
    p.fillRect(image.rect(), ground);
    // The larger dimension fills 70 % of the picture: the bench, 1.4 m wide, gets 89.6 / 1.4 = 64
    // pixels a metre. parts must not be empty, or this divides by zero.
    const double scale = 0.7 * pictureSide / std::max(extent.width(), extent.height());
    const QPointF floor(pictureSide / 2.0 - extent.center().x() * scale, pictureSide * 0.82);
    p.setPen(Qt::NoPen);
    // Parts are painted in list order, later ones over earlier ones; their depth in z is ignored.
    for (const Part &part : parts) {
        const QRectF view = frontView(part);
        // Subtracting view.bottom() gives the upper edge in pixels: the bench's cushion, 0.45 m
        // high, starts at 104.96 - 28.8 = 76.16.
        const QRectF shown(floor.x() + view.left() * scale, floor.y() - view.bottom() * scale, view.width() * scale,
                           view.height() * scale);
        QLinearGradient shade(shown.topLeft(), shown.bottomLeft());
        shade.setColorAt(0, colourOf(part.material).lighter(115));
        shade.setColorAt(1, colourOf(part.material).darker(120));
        p.setBrush(shade);
        p.drawRect(shown);
    }
    return image;
}

} // namespace

bool writeSampleCatalogue(const QString &folder, const QString &materialRecords, const QString &furnitureRecords)
{
    const std::vector<QJsonObject> materials = records(materialRecords);
    const std::vector<QJsonObject> furniture = records(furnitureRecords);
    if (materials.empty() || furniture.empty())
        return false;
    for (const QJsonObject &material : materials) {
        const QUrl address(material.value(QLatin1String("imageURL")).toString());
        const QImage image = swatch(assetName(address));
        // The format is named outright, so it does not hang on the suffix of the cached file's
        // name.
        if (image.isNull() || !image.save(cachedPath(folder, address), "JPG", 90))
            return false;
    }
    for (const QJsonObject &item : furniture) {
        const QUrl model(item.value(QLatin1String("modelURL")).toString());
        const QUrl image(item.value(QLatin1String("imageURL")).toString());
        const std::vector<Part> parts = piece(assetName(model));
        // The empty check comes first because picture cannot scale an empty piece. Files written
        // before a failure stay in the folder.
        if (parts.empty() || !writePackage(parts, cachedPath(folder, model))
            || !picture(parts).save(cachedPath(folder, image), "PNG"))
            return false;
    }
    return true;
}
