/*
 * Holds four colour pairs and picks the light or dark member by the scheme stored in the instance
 * asked. The instance stores no colour, so a changed scheme shows at the next call.
 */
#include "widgets/Neumorphic.h"

namespace {

struct SchemeColor {
    QColor light;
    QColor dark;
};

QColor pick(const SchemeColor &color, ColorScheme scheme)
{
    return scheme == ColorScheme::light ? color.light : color.dark;
}

const SchemeColor mainColors{soft_color::fromRgb(236, 240, 243), soft_color::fromRgb(48, 49, 53)};
const SchemeColor secondaryColors{soft_color::fromRgb(123, 128, 140), soft_color::fromRgb(232, 232, 232)};
// In both schemes the dark shadow is darker than the main colour and the light shadow lighter: red
// 209 and 255 around 236, then 35 and 62 around 48.
const SchemeColor darkShadowColors{soft_color::fromRgb(209, 217, 230), soft_color::fromRgb(35, 35, 35)};
const SchemeColor lightShadowColors{soft_color::fromRgb(255, 255, 255), soft_color::fromRgb(62, 63, 70)};

} // namespace

Neumorphic &Neumorphic::shared()
{
    static Neumorphic instance;
    return instance;
}

QColor Neumorphic::mainColor() const
{
    return pick(mainColors, colorScheme);
}
QColor Neumorphic::secondaryColor() const
{
    return pick(secondaryColors, colorScheme);
}
QColor Neumorphic::darkShadowColor() const
{
    return pick(darkShadowColors, colorScheme);
}
QColor Neumorphic::lightShadowColor() const
{
    return pick(lightShadowColors, colorScheme);
}

namespace soft_color {

QColor fromHex(quint32 hex, double alpha)
{
    // Red comes from bits 16 to 23, green from 8 to 15 and blue from the lowest eight: 0xECF0F3
    // gives 236, 240, 243.
    return fromRgb(int((hex >> 16) & 0xff), int((hex >> 8) & 0xff), int(hex & 0xff), alpha);
}

QColor fromRgb(int red, int green, int blue, double alpha)
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha));
}

} // namespace soft_color
