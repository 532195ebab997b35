#pragma once

#include "ui-kit/AppPalette.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QFont>

#include <functional>
#include <optional>

class KitButton;
class QLabel;
class QLineEdit;
struct VaroTextFieldStyle;

// The looks the sign-in screen and the account menu share.
namespace account_style {

// Headline, light, narrow kerning: the menu's texts.
QFont menuFont();

// The account menu's link buttons: an accent label on a clear background, rounded 24, with a soft shadow.
// accent absent: hierarchyMedium.
VaroButtonStyle menuLink(ColorScheme scheme, std::optional<QColor> accent = std::nullopt,
                         std::optional<QColor> pressedAccent = std::nullopt);

// Gives button the style of the scheme in force and again whenever the scheme changes.
void followScheme(KitButton &button, std::function<VaroButtonStyle(ColorScheme)> style);
// Colours label's text with the colour of the scheme in force, and again whenever it changes.
void followScheme(QLabel &label, DynamicColor color);
// Applies the field style of the scheme in force, and again whenever it changes.
void followScheme(QLineEdit &field, std::function<VaroTextFieldStyle(ColorScheme)> style);

// The platform's accent colour.
QColor platformAccent();

} // namespace account_style
