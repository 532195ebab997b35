#pragma once

#include <QColor>

// The kit's named colours; each is created on first use and shared afterwards.
namespace palette {
const QColor &dreamCream();
const QColor &dreamTaupe();
const QColor &dreamGreen();
const QColor &dreamDarkGreen();
const QColor &dreamTeal();
const QColor &dreamBlue();
const QColor &dreamSkyBlue();
const QColor &dreamPetrol();
const QColor &dreamOcean();
const QColor &dreamRed();
const QColor &dreamPink();
const QColor &dreamPurple();
const QColor &dreamOffWhite();
} // namespace palette
