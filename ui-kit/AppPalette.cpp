/*
 * Defines each palette accessor through one macro that pairs a light and a dark value.
 */
#include "ui-kit/AppPalette.h"

namespace app_palette {

// The function-local static builds the pair on the first call and keeps it, so callers may hold
// the returned reference. QColor ignores the alpha bits of a plain RGB number, so 0x2F6BFF comes
// out opaque.
#define PELMOX_APP_COLOR(name, light, dark)                                                                            \
    const DynamicColor &name()                                                                                         \
    {                                                                                                                  \
        static const DynamicColor color{QColor(light), QColor(dark)};                                                  \
        return color;                                                                                                  \
    }

PELMOX_APP_COLOR(blueAccent, 0x2F6BFF, 0x5B8CFF)
PELMOX_APP_COLOR(hierarchyHigh, 0x1C1C1E, 0xF2F2F7)
PELMOX_APP_COLOR(hierarchyMedium, 0x48484A, 0xC7C7CC)
PELMOX_APP_COLOR(hierarchyLow, 0x8E8E93, 0x8E8E93)
PELMOX_APP_COLOR(bgOff, 0xEDEDF0, 0x1C1C1E)
PELMOX_APP_COLOR(bgOn, 0xFFFFFF, 0x2C2C2E)
PELMOX_APP_COLOR(highkey, 0xF7F7FA, 0x3A3A3C)

#undef PELMOX_APP_COLOR

} // namespace app_palette
