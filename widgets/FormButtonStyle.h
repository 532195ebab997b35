#pragma once

#include "ui-kit/ColorScheme.h"

#include <QString>

class KitButton;
class QWidget;
class VaroButtonStyle;

// The look of form buttons in a scheme: the Varo style in the palette's medium text on bgOff (bgOn while pressed),
// rounded and with a soft shadow.
VaroButtonStyle varoFormStyle(ColorScheme scheme);

// The label layouts of form buttons.
enum class FormButtonLabel {
    paddedText,         // the text, padded
    iconAndText,        // the symbol and the text, unpadded
    paddedIconAndText,  // the symbol and the text, padded
    centredIconAndText, // padded, centred in the width offered
};

// A form button in the current scheme; symbol is ignored by paddedText.
KitButton *formButton(FormButtonLabel layout, const QString &text, const QString &symbol = {},
                      QWidget *parent = nullptr);
