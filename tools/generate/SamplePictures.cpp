/*
 * Finds the web addresses in sample records and writes a painted picture for each, under the name
 * the image cache gives it. seedOf turns an address into a seed, and Dice turns the seed into the
 * numbers that interiorPicture and logoPicture draw from. An interior is built up in layers: the
 * room, the window and its light, the furniture, then tints over the whole. These layers share one
 * Dice, so adding, removing or moving a draw changes what is drawn after it. Sky addresses are
 * left to writeSampleSkies, and copyNamedFloorPlans uses the same search for PDFs.
 */
#include "SamplePictures.h"

#include "SampleSkies.h"

#include "platform/image/ImageCache.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QUrl>

#include <cmath>
#include <functional>

namespace {

constexpr QSize interiorSize(1600, 1000);
constexpr int logoSide = 256;

// Lower case, because collect lowers a suffix before it looks it up.
const QStringList pictureSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};

// The http(s) addresses in value whose file ends in one of suffixes, in order of first appearance.
void collect(const QJsonValue &value, const QStringList &suffixes, QStringList &found)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // QJsonObject keeps its members sorted by key, so that is the order visited, not the order
        // in the file.
        for (auto it = object.begin(); it != object.end(); ++it)
            collect(it.value(), suffixes, found);
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collect(element, suffixes, found);
    } else if (value.isString()) {
        // Strict parsing turns malformed text into an empty URL; like plain words, it has no http
        // scheme and drops out below.
        const QUrl url(value.toString(), QUrl::StrictMode);
        const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
        // The suffix comes from the path alone, so a query does not hide it: photo.JPG?w=200
        // counts as jpg.
        if (web && suffixes.contains(QFileInfo(url.path()).suffix().toLower()) && !found.contains(value.toString()))
            found.append(value.toString());
    }
}

QStringList addressesNamedIn(const QString &recordFile, const QStringList &suffixes)
{
    QFile file(recordFile);
    // An unreadable file yields no addresses, the same answer as a record that names none.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A record file holds one record (an object) or a list of them (the catalogues).
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QStringList found;
    collect(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), suffixes, found);
    return found;
}

// A small deterministic generator: the same address always gives the same picture.
class Dice {
public:
    // Zero is the one state the shifts in next() can never leave, so it is replaced.
    explicit Dice(quint32 seed) : state_(seed ? seed : 0x9e3779b9u) {}
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state is never 0 and stays below 2^32, so the result lies strictly between 0 and 1,
        // and int(next() * 4) gives 0 to 3.
        return double(state_) / 4294967296.0;
    }
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    quint32 state_;
};

quint32 seedOf(const QString &address)
{
    // The seed is the digest's first four bytes, high byte first. The quint8 casts stop a byte
    // above 127 from sign-extending over the others.
    const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256);
    return quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 | quint32(quint8(digest[2])) << 8
           | quint32(quint8(digest[3]));
}

// t is not clamped here, so callers must keep it within 0 to 1.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The room in one-point perspective: the back wall's rectangle and the vanishing point inside it.
struct Room {
    QRectF back;
    QPointF vanishing;
    QSizeF size;

    // A point of the floor at depth d (0 the back wall, 1 the picture's bottom edge) and across x (0..1).
    QPointF floor(double x, double d) const
    {
        const QPointF atBack(back.left() + back.width() * x, back.bottom());
        // The front edge overshoots the picture by 15 % on each side, so lines of equal x fan out:
        // at a width of 1600, x = 0 ends at -240 and x = 1 at 1840. A depth above 1 lies below the
        // picture.
        const QPointF atFront(-size.width() * 0.15 + size.width() * 1.3 * x, size.height());
        return atBack + (atFront - atBack) * d;
    }
};

void paintRoom(QPainter &p, const Room &room, const QColor &wall, const QColor &floorColor, const QColor &ceiling)
{
    const QRectF all(QPointF(), room.size);
    const QRectF &b = room.back;
    // Fills the polygon and returns its outline, which the floor reuses as a clip.
    const auto quad = [&](QPointF a, QPointF c, QPointF d, QPointF e, const QBrush &brush) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(c);
        path.lineTo(d);
        path.lineTo(e);
        path.closeSubpath();
        p.fillPath(path, brush);
        return path;
    };
    // Ceiling, side walls and floor, each shaded towards the viewer.
    QLinearGradient ceilingShade(0, 0, 0, b.top());
    ceilingShade.setColorAt(0, ceiling.darker(125));
    ceilingShade.setColorAt(1, ceiling);
    // The surfaces are the trapezoids between the picture's corners and the back wall's, so their
    // shapes all follow from room.back.
    quad(all.topLeft(), all.topRight(), b.topRight(), b.topLeft(), ceilingShade);
    QLinearGradient leftShade(0, 0, b.left(), 0);
    leftShade.setColorAt(0, wall.darker(135));
    leftShade.setColorAt(1, wall.darker(108));
    quad(all.topLeft(), b.topLeft(), b.bottomLeft(), all.bottomLeft(), leftShade);
    QLinearGradient rightShade(b.right(), 0, all.right(), 0);
    rightShade.setColorAt(0, wall.darker(112));
    rightShade.setColorAt(1, wall.darker(150));
    quad(b.topRight(), all.topRight(), all.bottomRight(), b.bottomRight(), rightShade);
    QLinearGradient floorShade(0, b.bottom(), 0, all.bottom());
    floorShade.setColorAt(0, floorColor.darker(115));
    floorShade.setColorAt(1, floorColor.lighter(108));
    const QPainterPath floorArea = quad(b.bottomLeft(), b.bottomRight(), all.bottomRight(), all.bottomLeft(),
                                        floorShade);
    p.fillRect(b, wall);

    // Floor boards running towards the back wall.
    p.save();
    // The boards run past both sides and the bottom edge; the clip keeps them off the walls.
    p.setClipPath(floorArea);
    p.setPen(QPen(floorColor.darker(135), 1.2));
    for (int i = -6; i <= 30; ++i) {
        const double x = i / 24.0;
        p.drawLine(room.floor(x, 0), room.floor(x, 1.2));
    }
    p.restore();
    // Ceiling beams of the loft.
    p.setPen(QPen(ceiling.darker(160), 6));
    // A beam joins equal fractions of the picture's top edge and the back wall's: the third, at t
    // = 0.5, starts at 800 in a picture 1600 wide.
    for (int i = 1; i < 6; ++i) {
        const double t = i / 6.0;
        p.drawLine(QPointF(all.width() * t, 0), QPointF(b.left() + b.width() * t, b.top()));
    }
}

struct Sun {
    double elevation; // 0 horizon, 1 overhead
    double azimuth;   // -1 from the left, 1 from the right
};

QColor skyTop(const Sun &sun)
{
    return mix(QColor(62, 74, 128), QColor(64, 140, 220), sun.elevation);
}
QColor skyHorizon(const Sun &sun)
{
    return mix(QColor(246, 168, 102), QColor(196, 224, 246), sun.elevation);
}

void paintWindowAndLight(QPainter &p, const Room &room, const Sun &sun, Dice &dice)
{
    const QRectF &b = room.back;
    // The right side lies at 0.3 + 0.55 = 0.85 of the wall's width at most, so the window stays
    // within the back wall.
    const QRectF window(b.left() + b.width() * dice.between(0.12, 0.3), b.top() + b.height() * 0.1,
                        b.width() * dice.between(0.4, 0.55), b.height() * 0.68);
    QLinearGradient sky(window.topLeft(), window.bottomLeft());
    sky.setColorAt(0, skyTop(sun));
    sky.setColorAt(1, skyHorizon(sun));
    p.fillRect(window, sky);
    // The sun low in the window when it stands low.
    if (sun.elevation < 0.6) {
        // Elevation is below 0.6 here, so the disc stands less than 0.75 of the window's height
        // above its lower edge; azimuth moves it at most 35 % of the width from the centre.
        const QPointF disc(window.center().x() + sun.azimuth * window.width() * 0.35,
                           window.bottom() - window.height() * (0.15 + sun.elevation));
        QRadialGradient glow(disc, window.width() * 0.3);
        glow.setColorAt(0, QColor(255, 244, 214, 240));
        glow.setColorAt(0.1, QColor(255, 226, 170, 160));
        glow.setColorAt(1, QColor(255, 226, 170, 0));
        p.save();
        p.setClipRect(window);
        p.fillRect(window, glow);
        p.restore();
    }
    // A far skyline under the horizon.
    p.save();
    p.setClipRect(window);
    const QColor skyline = mix(QColor(70, 70, 92), QColor(120, 134, 150), sun.elevation);
    double x = window.left();
    // A block is at least 5 % of the window wide, so the loop ends; the clip cuts the last one at
    // the window's edge. The number of draws depends on the widths drawn.
    while (x < window.right()) {
        const double w = window.width() * dice.between(0.05, 0.12);
        const double h = window.height() * dice.between(0.08, 0.3);
        p.fillRect(QRectF(x, window.bottom() - h, w, h), skyline);
        x += w;
    }
    p.restore();
    // Frame and mullions.
    const QColor frame(38, 40, 44);
    // The frame goes on after the sky and the skyline so that its bars cover them.
    p.setPen(QPen(frame, std::max(4.0, window.width() / 90)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(window);
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(window.left() + window.width() * i / 4, window.top()),
                   QPointF(window.left() + window.width() * i / 4, window.bottom()));
    p.drawLine(QPointF(window.left(), window.top() + window.height() * 0.62),
               QPointF(window.right(), window.top() + window.height() * 0.62));

    // The sun patch: the window cast onto the floor, longer the lower the sun, shifted by its azimuth.
    const double depth = std::clamp(1.1 - sun.elevation, 0.25, 0.95);
    // The light falls away from the sun: with the sun on the right (azimuth 1), the patch's near
    // edge moves 0.25 to the left.
    const double shift = -sun.azimuth * 0.25;
    // The window's sides become fractions of the back wall, the unit Room::floor takes for x.
    const double x0 = (window.left() - b.left()) / b.width();
    const double x1 = (window.right() - b.left()) / b.width();
    QPainterPath patch;
    patch.moveTo(room.floor(x0, 0.02));
    patch.lineTo(room.floor(x1, 0.02));
    patch.lineTo(room.floor(std::clamp(x1 + shift, 0.0, 1.0), depth));
    patch.lineTo(room.floor(std::clamp(x0 + shift, 0.0, 1.0), depth));
    patch.closeSubpath();
    QColor light = mix(QColor(255, 190, 120), QColor(255, 246, 226), sun.elevation);
    light.setAlphaF(0.42f);
    p.save();
    // Screen only lightens, so the boards stay visible under the patch; restore then sets the mode
    // back for what follows.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.fillPath(patch, light);
    p.restore();
}

void paintFurniture(QPainter &p, const Room &room, Dice &dice, const QColor &accent)
{
    // A rug, a low sofa with cushions, a side table and a plant.
    QPainterPath rug;
    // Places are given as floor coordinates (across, depth), so the furniture moves with the room.
    rug.moveTo(room.floor(0.25, 0.35));
    rug.lineTo(room.floor(0.8, 0.35));
    rug.lineTo(room.floor(0.85, 0.7));
    rug.lineTo(room.floor(0.2, 0.7));
    rug.closeSubpath();
    p.fillPath(rug, mix(accent, QColor(230, 222, 210), 0.7));

    const QPointF seatLeft = room.floor(0.22, 0.55);
    const QPointF seatRight = room.floor(0.7, 0.55);
    const double seatHeight = room.size.height() * 0.11;
    const QColor sofa = accent;
    // Both ends lie at depth 0.55 and so share one y, which lets the sofa be an upright rectangle.
    const QRectF base(seatLeft.x(), seatLeft.y() - seatHeight, seatRight.x() - seatLeft.x(), seatHeight);
    // The back reaches a tenth of its height into the seat, and the seat is drawn after it to
    // cover the joint.
    const QRectF back(base.left(), base.top() - seatHeight * 0.9, base.width(), seatHeight);
    QLinearGradient sofaShade(0, back.top(), 0, base.bottom());
    sofaShade.setColorAt(0, sofa.lighter(112));
    sofaShade.setColorAt(1, sofa.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(sofaShade);
    p.drawRoundedRect(back, seatHeight * 0.2, seatHeight * 0.2);
    p.drawRoundedRect(base, seatHeight * 0.15, seatHeight * 0.15);
    p.setBrush(sofa.lighter(125));
    const double cushion = base.width() / 3;
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(
            QRectF(base.left() + i * cushion + 6, base.top() - seatHeight * 0.25, cushion - 12, seatHeight * 0.45), 10,
            10);
    // Its shadow on the floor.
    QRadialGradient shadow(QPointF(base.center().x(), base.bottom()), base.width() * 0.6);
    shadow.setColorAt(0, QColor(0, 0, 0, 70));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.drawEllipse(QPointF(base.center().x(), base.bottom()), base.width() * 0.6, seatHeight * 0.35);

    const QPointF tableAt = room.floor(0.82, 0.6);
    p.setBrush(QColor(46, 42, 40));
    p.drawEllipse(QPointF(tableAt.x(), tableAt.y() - seatHeight * 0.9), seatHeight * 0.6, seatHeight * 0.18);
    p.fillRect(QRectF(tableAt.x() - 4, tableAt.y() - seatHeight * 0.9, 8, seatHeight * 0.9), QColor(46, 42, 40));

    const QPointF potAt = room.floor(0.1, 0.3);
    const double pot = seatHeight * 0.5;
    p.setBrush(QColor(196, 176, 152));
    p.drawRoundedRect(QRectF(potAt.x() - pot / 2, potAt.y() - pot, pot, pot), 6, 6);
    // Leaf centres lie 0.2 to 2.6 pot heights above the rim and up to 1.2 to either side, so the
    // ellipses gather into a crown.
    for (int i = 0; i < 14; ++i) {
        const QPointF leaf(potAt.x() + dice.between(-1.2, 1.2) * pot, potAt.y() - pot - dice.between(0.2, 2.6) * pot);
        p.setBrush(mix(QColor(52, 102, 60), QColor(98, 150, 84), dice.next()));
        p.drawEllipse(leaf, pot * 0.45, pot * 0.28);
    }

    // A pendant lamp.
    const double lampX = room.back.center().x() + room.back.width() * dice.between(-0.2, 0.2);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.drawLine(QPointF(lampX, 0), QPointF(lampX, room.back.top() + room.back.height() * 0.15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(36, 36, 38));
    QPainterPath shade;
    const double lampY = room.back.top() + room.back.height() * 0.15;
    // The shade is sized in pixels, 36 wide at the top and 92 below, whatever the picture's size;
    // only its place scales with the room.
    shade.moveTo(lampX - 18, lampY);
    shade.lineTo(lampX + 18, lampY);
    shade.lineTo(lampX + 46, lampY + 40);
    shade.lineTo(lampX - 46, lampY + 40);
    shade.closeSubpath();
    p.drawPath(shade);
}

} // namespace

QStringList picturesNamedIn(const QString &recordFile)
{
    return addressesNamedIn(recordFile, pictureSuffixes);
}

QImage interiorPicture(quint32 seed, QSize size)
{
    Dice dice(seed);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Braces evaluate from left to right, so elevation takes the first number and azimuth the
    // second.
    const Sun sun{dice.between(0.05, 0.9), dice.between(-1, 1)};
    const QSizeF s(size);
    // The wall starts at 20 to 30 % of the width and spans half of it, so each side wall keeps at
    // least 20 %.
    const QRectF back(s.width() * dice.between(0.2, 0.3), s.height() * 0.18, s.width() * 0.5, s.height() * 0.48);
    const Room room{back, back.center(), s};
    // Warm plaster, pale concrete or brick-red walls; oak or walnut floors.
    const QColor walls[] = {QColor(228, 218, 204), QColor(206, 206, 202), QColor(176, 112, 92), QColor(214, 222, 214)};
    const QColor floors[] = {QColor(176, 130, 86), QColor(120, 84, 58), QColor(196, 170, 132)};
    const QColor accents[] = {QColor(58, 84, 110), QColor(150, 96, 64), QColor(88, 110, 82), QColor(120, 120, 124)};
    const QColor wall = mix(walls[int(dice.next() * 4) % 4], skyHorizon(sun), 0.12);
    paintRoom(p, room, wall, floors[int(dice.next() * 3) % 3], QColor(236, 232, 226));
    paintWindowAndLight(p, room, sun, dice);
    paintFurniture(p, room, dice, accents[int(dice.next() * 4) % 4]);
    // The evening sun warms the whole room, the noon sun leaves it neutral.
    QColor tint = mix(QColor(255, 150, 80), QColor(255, 255, 255), sun.elevation);
    // The opacity falls as the sun rises: about 0.171 at elevation 0.05 and 0.018 at 0.9.
    tint.setAlphaF(float(0.18 * (1 - sun.elevation)));
    p.fillRect(QRectF(QPointF(), s), tint);
    QRadialGradient vignette(QPointF(s.width() / 2, s.height() / 2), s.width() * 0.75);
    // Clear up to 0.6 of the radius. At 1600 x 1000 the radius is 1200, so the darkening starts
    // 720 pixels from the centre, and the corners, 943 pixels away, get a little under half of it.
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 90));
    p.fillRect(QRectF(QPointF(), s), vignette);
    return image;
}

QImage logoPicture(quint32 seed, int side)
{
    Dice dice(seed);
    QImage image(side, side, QImage::Format_RGB32);
    // The seed sets the hue alone; saturation and value are fixed, so the near-white mark has a
    // mid-toned ground whatever the address.
    const QColor base = QColor::fromHsvF(float(dice.next()), 0.45f, 0.55f);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, side, side);
    fill.setColorAt(0, base.lighter(125));
    fill.setColorAt(1, base.darker(125));
    p.fillRect(image.rect(), fill);
    // A roof over two walls: a building mark.
    const double m = side * 0.24;
    QPainterPath mark;
    mark.moveTo(m, side * 0.5);
    mark.lineTo(side / 2.0, m);
    mark.lineTo(side - m, side * 0.5);
    p.setPen(QPen(QColor(250, 248, 244), side * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    // The walls stand 8 % of the side inside the roof's ends: for a side of 256, at 81.92, while
    // the roof ends at 61.44.
    p.drawLine(QPointF(m + side * 0.08, side * 0.5), QPointF(m + side * 0.08, side - m));
    p.drawLine(QPointF(side - m - side * 0.08, side * 0.5), QPointF(side - m - side * 0.08, side - m));
    p.drawLine(QPointF(m + side * 0.08, side - m), QPointF(side - m - side * 0.08, side - m));
    return image;
}

bool writeSamplePictures(const QString &folder, const QStringList &recordFiles)
{
    if (!QDir().mkpath(folder))
        return false;
    QStringList addresses;
    QStringList skies;
    for (const QString &file : recordFiles) {
        const QStringList named = picturesNamedIn(file);
        // A record naming no picture counts as a failure, which also catches a file that could not
        // be read.
        if (named.isEmpty())
            return false;
        for (const QString &address : named)
            if (!addresses.contains(address))
                addresses.append(address);
        skies += skiesNamedIn(file);
    }
    // Sky pictures are skies, not rooms.
    for (const QString &sky : skies)
        addresses.removeAll(sky);
    for (const QString &address : addresses) {
        const quint32 seed = seedOf(address);
        // The word logo in the path, in lower case, picks the square mark; other addresses become
        // rooms.
        const bool logo = QUrl(address).path().contains(QLatin1String("logo"));
        const QImage picture = logo ? logoPicture(seed, logoSide) : interiorPicture(seed, interiorSize);
        const QString name = folder + QLatin1Char('/') + imaging::ImageCache::fileName(QUrl(address));
        // The format is JPEG whatever the address's suffix, so a .png address gets JPEG content as
        // well.
        if (!picture.save(name, "JPG", 88))
            return false;
    }
    // Runs last, in the folder made above, and its answer becomes the result once the other
    // pictures are saved.
    return writeSampleSkies(folder, recordFiles);
}

bool copyNamedFloorPlans(const QString &planFile, const QString &folder, const QStringList &recordFiles)
{
    // A record that names no PDF is passed over, unlike in writeSamplePictures. The folder must
    // already exist, as nothing here creates it.
    for (const QString &file : recordFiles)
        for (const QString &address : addressesNamedIn(file, {QStringLiteral("pdf")})) {
            const QString name = folder + QLatin1Char('/') + imaging::ImageCache::fileName(QUrl(address));
            // QFile::copy refuses to overwrite, so a plan from an earlier run has to go first. The
            // result is ignored because there may be no such file.
            QFile::remove(name);
            if (!QFile::copy(planFile, name))
                return false;
        }
    return true;
}
