/*
 * Turns symbol names into glyphs of the Material Icons font and draws them as vector paths.
 * paint() looks the name up, takes the glyph's outline from a per-thread cache, or builds it with
 * font() on a miss, and moves it into place on the caller's painter. The outline holds neither
 * position, colour nor weight, so one cached path serves them all. Weight is imitated by stroking
 * the outline in the fill colour.
 */
#include "ui-kit/Symbols.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace symbols {

namespace {

// Names may share a glyph, as camera, camera.fill and camera.circle.fill do, so a code point
// cannot be mapped back to one name.
struct Entry {
    const char *name;
    char32_t glyph;
};

// Sorted by name.
constexpr Entry table[] = {
    {"arrow.down.circle", 0xf181},
    {"arrow.down.right.and.arrow.up.left", 0xf1cf},
    {"arrow.right.circle", 0xeaaa},
    {"arrow.triangle.turn.up.right.circle.fill", 0xe988},
    {"arrow.up", 0xe5d8},
    {"arrow.up.circle.fill", 0xf182},
    {"arrow.up.left.and.arrow.down.right", 0xf1ce},
    {"bookmark", 0xe867},
    {"bookmark.fill", 0xe866},
    {"bookmark.slash", 0xe59a},
    {"building.2", 0xea40},
    {"building.2.crop.circle.fill", 0xe0af},
    {"camera", 0xe412},
    {"camera.circle.fill", 0xe412},
    {"camera.fill", 0xe412},
    {"checkmark.circle", 0xe92d},
    {"checkmark.circle.fill", 0xe86c},
    {"chevron.left", 0xe5cb},
    {"chevron.right", 0xe5cc},
    {"circle.fill", 0xe061},
    {"circle.slash", 0xe14b},
    {"cube.fill", 0xe9fe},
    {"doc.circle.fill", 0xe873},
    {"doc.on.doc", 0xe14d},
    {"doc.richtext.fill", 0xef42},
    {"ellipsis.circle.fill", 0xe5d3},
    {"envelope.badge", 0xf18a},
    {"exclamationmark.octagon.fill", 0xe160},
    {"exclamationmark.triangle", 0xf083},
    {"exclamationmark.triangle.fill", 0xe002},
    {"figure.walk", 0xe536},
    {"figure.walk.circle.fill", 0xe536},
    {"flag", 0xe16e},
    {"folder.circle.fill", 0xe2c7},
    {"globe", 0xe80b},
    {"hand.raised", 0xe764},
    {"hand.raised.circle", 0xe925},
    {"hand.raised.fill", 0xe764},
    {"hand.wave", 0xe766},
    {"hand.wave.fill", 0xe766},
    {"house", 0xe88a},
    {"house.fill", 0xe88a},
    {"info.circle.fill", 0xe88e},
    {"mappin.and.ellipse", 0xe55f},
    {"paintbrush", 0xe3ae},
    {"paintbrush.fill", 0xe3ae},
    {"pause.fill", 0xe034},
    {"pencil.circle.fill", 0xe3c9},
    {"person.crop.circle.fill", 0xe853},
    {"person.crop.circle.fill.badge.minus", 0xef66},
    {"perspective", 0xe84d},
    {"photo", 0xe410},
    {"play.fill", 0xe037},
    {"plus.circle.fill", 0xe147},
    {"record.circle", 0xe837},
    {"record.circle.fill", 0xe061},
    {"rectangle.righthalf.inset.fill.arrow.right", 0xe9ba},
    {"slider.horizontal.3", 0xe429},
    {"square.and.arrow.down", 0xe171},
    {"square.and.arrow.up", 0xe6b8},
    {"square.dashed", 0xe3c2},
    {"star", 0xe83a},
    {"star.fill", 0xe838},
    {"sun.dust", 0xe430},
    {"sun.dust.fill", 0xe430},
    {"sun.haze.fill", 0xe1c6},
    {"trash.circle", 0xe92e},
    {"xmark", 0xe5cd},
    {"xmark.circle", 0xe888},
    {"xmark.circle.fill", 0xe5c9},
};

const Entry *find(const QString &name)
{
    const QByteArray key = name.toUtf8();
    // An exact, case-sensitive match by linear scan; the table's order does not matter here, but
    // names() returns it as it stands.
    const auto it = std::find_if(std::begin(table), std::end(table), [&](const Entry &e) { return key == e.name; });
    return it == std::end(table) ? nullptr : &*it;
}

// Extra outline width, as a fraction of the size, that stands in for a heavier weight.
double strokeFraction(FontWeight weight)
{
    // The stroke is centred on the outline, so half of it falls outside: bold at 20 pixels strokes
    // 0.7 and widens each edge by 0.35. Weights below semibold add nothing and look alike.
    switch (weight) {
    case FontWeight::semibold:
        return 0.02;
    case FontWeight::bold:
        return 0.035;
    case FontWeight::heavy:
    case FontWeight::black:
        return 0.05;
    default:
        return 0;
    }
}

} // namespace

std::optional<char32_t> glyph(const QString &name)
{
    if (const Entry *e = find(name))
        return e->glyph;
    return std::nullopt;
}

QStringList names()
{
    QStringList out;
    for (const Entry &e : table)
        out << QString::fromUtf8(e.name);
    return out;
}

QFont font(double pixelSize)
{
    typography::loadKitFonts();
    QFont f(QStringLiteral("Material Icons"));
    // QFont rejects a pixel size of zero, so 0.3, which rounds to 0, becomes 1.
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool paint(QPainter &painter, const QRectF &rect, const QString &name, double pixelSize, FontWeight weight,
           const QColor &color)
{
    const auto code = glyph(name);
    if (!code)
        return false;
    // Outlines come from the font once per glyph and size: buttons draw their symbols on every paint.
    static thread_local QHash<QPair<char32_t, int>, QPainterPath> outlines;
    // The key rounds the size just as font() does, so 19.6 and 20.4 share the outline for 20; the
    // two roundings must stay in step.
    const QPair<char32_t, int> key(*code, std::max(1, qRound(pixelSize)));
    auto found = outlines.constFind(key);
    if (found == outlines.constEnd()) {
        QPainterPath outline;
        outline.addText(0, 0, font(pixelSize), QString::fromUcs4(&*code, 1));
        found = outlines.insert(key, outline);
    }
    const QPainterPath &path = *found;
    // The glyphs sit on a square em box; centre that box, not the ink, so symbols line up.
    const double em = std::max(1, qRound(pixelSize));
    // Text is laid out from the left end of its baseline with y growing downwards, so the origin
    // is the em box's bottom left: 24 pixels centred on (20, 20) start at (8, 32).
    const QPointF origin(rect.center().x() - em / 2, rect.center().y() + em / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    const double stroke = strokeFraction(weight) * em;
    // The pen is switched off for a zero stroke because Qt draws a pen of width 0 as a one-pixel
    // line.
    painter.setPen(stroke > 0 ? QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
    painter.restore();
    return true;
}

} // namespace symbols
