#pragma once

#include "ui-kit/Typography.h"

#include <QColor>
#include <QRectF>
#include <QStringList>

#include <optional>

class QPainter;

// The system symbol names the screens use, drawn with Material Design icon glyphs.
namespace symbols {

// The glyph standing for a symbol name; nullopt for a name the table does not know.
std::optional<char32_t> glyph(const QString &name);
QStringList names();

// The icon font at a pixel size.
QFont font(double pixelSize);

// Draws the symbol centred in rect at the pixel size; weights above regular thicken the glyph.
// Returns false, drawing nothing, for an unknown name.
bool paint(QPainter &painter, const QRectF &rect, const QString &name, double pixelSize, FontWeight weight,
           const QColor &color);

} // namespace symbols
