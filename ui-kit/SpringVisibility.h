#pragma once

#include "ui-kit/FadeScaleEffect.h"

class QWidget;

// The animated show and hide of a layer: hidden, the widget stays in the layout, transparent,
// shrunk to 0.68 about its centre and disabled; shown, it springs back (response 0.36 s, damping
// fraction 0.68).
class SpringVisibility : public FadeScaleEffect {
    Q_OBJECT
public:
    explicit SpringVisibility(bool visible, QObject *parent = nullptr);

    // Shows or hides widget with the spring; the first call sets the state at once.
    static void apply(QWidget &widget, bool visible);

    // 0 hidden, 1 shown.
    double amount() const { return opacity(); }
};
