#pragma once

#include "ui-kit/Fibonacci.h"

#include <QFont>

// The platform's text styles and font designs, mapped onto fixed fonts and sizes so that every
// screen renders the same everywhere: Inter for the default and rounded designs, DejaVu Serif and
// DejaVu Sans Mono for the others. Sizes are pixel sizes (one pixel per point).
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2
};
enum class FontDesign { standard, rounded, serif, monospaced };
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

namespace typography {

// Makes the kit's font families known to the application (once; later calls do nothing).
void loadKitFonts();

// The font of a text style and design at its style's own weight.
QFont systemFont(TextStyle style, FontDesign design);
int pixelSize(TextStyle style);
QFont::Weight qtWeight(FontWeight weight);

// Font, then weight, then letter spacing (always set, 0 included). Texts drawn with these fonts get
// no extra line spacing.
QFont kernedFont(TextStyle style, FontDesign design, FontWeight weight, KerningLevel kerning);
QFont kernedFont(const QFont &font, FontWeight weight, KerningLevel kerning);
QFont kernedFont(const QFont &font, FontWeight weight, double kerningPoints);

// Font and weight only, for fields and button labels.
QFont weightedSystemFont(TextStyle style, FontDesign design, FontWeight weight);
QFont weightedFont(const QFont &font, FontWeight weight);

} // namespace typography
