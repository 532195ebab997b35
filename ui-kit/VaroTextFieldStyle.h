#pragma once

#include "ui-kit/Typography.h"

#include <QColor>

class QLineEdit;

// The kit's text-field look: the default-design font of a text style and weight, the typed text in
// one colour, no frame or background of its own. The focus ring is left out for every field by
// KitApplicationStyle.
struct VaroTextFieldStyle {
    TextStyle font;
    FontWeight weight;
    QColor color;

    void apply(QLineEdit &field) const;
};
