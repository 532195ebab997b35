/*
 * Builds the kit's fonts from a text style, design and weight. Size and default weight come from a
 * table, the family from the design, and the weighted and kerned variants adjust a copy of that
 * font. systemFont() first calls loadKitFonts(), which registers missing families from fixed
 * system folders; code that names a kit family itself has to do the same.
 */
#include "ui-kit/Typography.h"

#include <QDir>
#include <QFontDatabase>

#include <array>
#include <mutex>

namespace typography {

namespace {

struct StyleMetrics {
    int pixelSize;
    FontWeight weight;
};

// Indexed by the value of TextStyle, so the rows must keep the enum's order and number: headline
// has value 4 and takes the fifth row, 13 pixels semibold. The lookups do not check the index.
constexpr std::array<StyleMetrics, 11> styleTable{{
    {26, FontWeight::regular},  // largeTitle
    {22, FontWeight::regular},  // title
    {17, FontWeight::regular},  // title2
    {15, FontWeight::regular},  // title3
    {13, FontWeight::semibold}, // headline
    {11, FontWeight::regular},  // subheadline
    {13, FontWeight::regular},  // body
    {12, FontWeight::regular},  // callout
    {10, FontWeight::regular},  // footnote
    {10, FontWeight::regular},  // caption
    {10, FontWeight::regular},  // caption2
}};

QString familyOf(FontDesign design)
{
    switch (design) {
    case FontDesign::serif:
        return QStringLiteral("DejaVu Serif");
    case FontDesign::monospaced:
        return QStringLiteral("DejaVu Sans Mono");
    case FontDesign::standard:
    case FontDesign::rounded:
        break;
    }
    return QStringLiteral("Inter");
}

// The system font folders, for a platform whose font database does not scan them itself.
void addFolder(const QString &folder)
{
    const QDir dir(folder);
    // A folder that does not exist lists no files, so a missing font package passes silently and
    // Qt substitutes another family.
    for (const QString &name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(name));
}

} // namespace

void loadKitFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Read once, before a folder is added, so the checks below see the families known
        // beforehand. Concurrent first callers wait in call_once until loading is done.
        const QStringList families = QFontDatabase::families();
        if (!families.contains(QStringLiteral("Inter")))
            addFolder(QStringLiteral("/usr/share/fonts/opentype/inter"));
        if (!families.contains(QStringLiteral("DejaVu Serif")))
            addFolder(QStringLiteral("/usr/share/fonts/truetype/dejavu"));
        if (!families.contains(QStringLiteral("Material Icons")))
            addFolder(QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont"));
    });
}

int pixelSize(TextStyle style)
{
    return styleTable[std::size_t(style)].pixelSize;
}

QFont::Weight qtWeight(FontWeight weight)
{
    // Matched by name, not by thickness: FontWeight lists ultraLight before thin, while Qt's Thin
    // is the lighter of the two, so the first two entries do not ascend.
    constexpr std::array<QFont::Weight, 9> weights{QFont::ExtraLight, QFont::Thin,      QFont::Light,
                                                   QFont::Normal,     QFont::Medium,    QFont::DemiBold,
                                                   QFont::Bold,       QFont::ExtraBold, QFont::Black};
    return weights[std::size_t(weight)];
}

QFont systemFont(TextStyle style, FontDesign design)
{
    loadKitFonts();
    QFont font(familyOf(design));
    font.setPixelSize(pixelSize(style));
    font.setWeight(qtWeight(styleTable[std::size_t(style)].weight));
    // The hint guides Qt's substitution when the family is not installed.
    font.setStyleHint(design == FontDesign::monospaced ? QFont::Monospace
                      : design == FontDesign::serif    ? QFont::Serif
                                                       : QFont::SansSerif);
    return font;
}

QFont weightedFont(const QFont &font, FontWeight weight)
{
    QFont result = font;
    result.setWeight(qtWeight(weight));
    return result;
}

QFont weightedSystemFont(TextStyle style, FontDesign design, FontWeight weight)
{
    return weightedFont(systemFont(style, design), weight);
}

QFont kernedFont(const QFont &font, FontWeight weight, double kerningPoints)
{
    QFont result = weightedFont(font, weight);
    result.setLetterSpacing(QFont::AbsoluteSpacing, kerningPoints);
    return result;
}

QFont kernedFont(const QFont &font, FontWeight weight, KerningLevel kerning)
{
    return kernedFont(font, weight, rawValue(kerning));
}

QFont kernedFont(TextStyle style, FontDesign design, FontWeight weight, KerningLevel kerning)
{
    return kernedFont(systemFont(style, design), weight, kerning);
}

} // namespace typography
