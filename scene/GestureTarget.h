#pragma once

#include "scene/GestureValues.h"

// What the gesture layer feeds. Drags and pinches begin only when the target allows them; a
// withheld gesture sends nothing until it ends. Clicks and wheel steps are never withheld.
class GestureTarget {
public:
    enum class Kind { click, pan, pinch };

    virtual ~GestureTarget() = default;

    virtual bool gestureMayBegin(Kind kind) = 0;
    virtual void tap(const ClickGesture &click) = 0;
    virtual void doubleTap(const ClickGesture &click) = 0;
    virtual void pan(const PanGesture &pan) = 0;
    // The receiver may set the magnification back to 1 once applied.
    virtual void pinch(MagnificationGesture &pinch) = 0;
    virtual void scroll(const ScrollDelta &delta) = 0;
};
