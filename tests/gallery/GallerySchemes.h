#pragma once

#include "ui-kit/ColorScheme.h"

#include <QString>

// The appearances every gallery page is drawn in.
inline constexpr ColorScheme galleryColorSchemes[] = {ColorScheme::light, ColorScheme::dark};

// "light" or "dark", as the gallery's file names end.
inline QString colorSchemeName(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark");
}

// The ending of a gallery file drawn in scheme: "-light.png" or "-dark.png".
inline QString schemeSuffix(ColorScheme scheme)
{
    return QLatin1Char('-') + colorSchemeName(scheme) + QStringLiteral(".png");
}

// Makes scheme the application's appearance.
inline void useColorScheme(ColorScheme scheme)
{
    ColorSchemeProvider::shared().setSetting(scheme == ColorScheme::light ? ColorSchemeSetting::light
                                                                          : ColorSchemeSetting::dark);
}
