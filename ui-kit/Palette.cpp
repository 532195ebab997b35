/*
 * Defines the palette's colour functions through one macro that takes a name and the red, green
 * and blue shares, from 0 to 1; alpha is fixed at 1. Each function keeps its colour in a local
 * static, which C++ builds once, on the first call, even when several threads call together.
 * Callers get a reference to that shared object, so it costs no copy and stays valid until the
 * program's statics are destroyed.
 */
#include "ui-kit/Palette.h"

namespace palette {

#define PELMOX_PALETTE_COLOR(name, r, g, b)                                                                            \
    const QColor &name()                                                                                               \
    {                                                                                                                  \
        static const QColor color = QColor::fromRgbF(float(r), float(g), float(b), 1.0f);                              \
        return color;                                                                                                  \
    }

PELMOX_PALETTE_COLOR(dreamCream, 0.96043473, 0.914744, 0.8763039)
PELMOX_PALETTE_COLOR(dreamTaupe, 0.71094805, 0.64964986, 0.59583956)
PELMOX_PALETTE_COLOR(dreamGreen, 0.0, 0.69803923, 0.54509807)
PELMOX_PALETTE_COLOR(dreamDarkGreen, 0.0, 0.5176471, 0.44313726)
PELMOX_PALETTE_COLOR(dreamTeal, 0.0, 0.42018545, 0.42441362)
PELMOX_PALETTE_COLOR(dreamBlue, 0.337281, 0.41180953, 0.9606038)
PELMOX_PALETTE_COLOR(dreamSkyBlue, 0.1567362, 0.7750444, 0.960355)
PELMOX_PALETTE_COLOR(dreamPetrol, 0.0, 0.32020986, 0.42454177)
PELMOX_PALETTE_COLOR(dreamOcean, 0.0, 0.54671097, 0.7953389)
PELMOX_PALETTE_COLOR(dreamRed, 0.96862745, 0.2, 0.3882353)
PELMOX_PALETTE_COLOR(dreamPink, 0.96981245, 0.27760917, 0.65685797)
PELMOX_PALETTE_COLOR(dreamPurple, 0.40128267, 0.1633878, 0.79541975)
PELMOX_PALETTE_COLOR(dreamOffWhite, 0.9607843, 0.9607843, 0.96862745)

#undef PELMOX_PALETTE_COLOR

} // namespace palette
