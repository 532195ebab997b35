#pragma once

#include "ui-kit/FadeScaleEffect.h"

#include <QPointer>

class QWidget;

// The animated show and hide of a layer: hidden, the widget keeps its place in the layout, transparent,
// shrunk about its centre and disabled; shown, it springs back. At rest the widget carries no effect and
// a hidden one is not drawn at all: only the animation between the two draws through the effect.
class SpringVisibility : public FadeScaleEffect {
    Q_OBJECT
public:
    struct Style {
        double hiddenScale = 0.68;
        Animation spring = Animation::spring(0.36, 0.68);
    };

    // Shows or hides widget with the style's spring; the first call sets the state at once.
    static void apply(QWidget &widget, bool visible, const Style &style);
    static void apply(QWidget &widget, bool visible) { apply(widget, visible, Style{}); }

    // 0 hidden, 1 shown.
    double amount() const { return opacity(); }

private:
    SpringVisibility(QWidget &widget, bool visible, const Style &style);
    // Once the spring has settled: hidden, the widget is hidden; either way the effect is removed.
    void rest();

    QPointer<QWidget> widget_;
};
