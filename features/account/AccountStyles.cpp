/*
 * Builds the fonts and button styles of the account screens and keeps widgets in step with the
 * colour scheme. Each followScheme() applies the look for the present scheme at once, then
 * connects to the shared provider to apply it again on a change. The widget is the connection's
 * context, so the connection ends with it and the captured reference is not used afterwards.
 */
#include "features/account/AccountStyles.h"

#include "ui-kit/Fibonacci.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroTextFieldStyle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace account_style {

QFont menuFont()
{
    return typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow);
}

// An absent pressedAccent falls back to the platform accent as it is when the style is built;
// passing this function through followScheme() reads it afresh on each scheme change.
VaroButtonStyle menuLink(ColorScheme scheme, std::optional<QColor> accent, std::optional<QColor> pressedAccent)
{
    return VaroButtonStyle({.accent = accent.value_or(app_palette::hierarchyMedium().resolved(scheme)),
                            .pressedAccent = pressedAccent.value_or(platformAccent()),
                            .backgroundColor = QColor(Qt::transparent),
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = rawValue(Fibonacci::large),
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, 3)});
}

// style is kept for as long as the button lives, so whatever it captures must last as long.
void followScheme(KitButton &button, std::function<VaroButtonStyle(ColorScheme)> style)
{
    button.setButtonStyle(style(ColorSchemeProvider::shared().scheme()));
    QObject::connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, &button,
                     [&button, style = std::move(style)](ColorScheme scheme) { button.setButtonStyle(style(scheme)); });
}

void followScheme(QLabel &label, DynamicColor color)
{
    // Starts from the label's own palette, so that roles other than the two text ones keep their
    // colours. The same function serves the first colouring and the later ones.
    const auto apply = [&label, color](ColorScheme scheme) {
        QPalette palette = label.palette();
        // Inside a button a label draws in ButtonText.
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(role, color.resolved(scheme));
        label.setPalette(palette);
    };
    apply(ColorSchemeProvider::shared().scheme());
    QObject::connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, &label, apply);
}

void followScheme(QLineEdit &field, std::function<VaroTextFieldStyle(ColorScheme)> style)
{
    style(ColorSchemeProvider::shared().scheme()).apply(field);
    QObject::connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, &field,
                     [&field, style = std::move(style)](ColorScheme scheme) { style(scheme).apply(field); });
}

QColor platformAccent()
{
    // Read from the application palette at each call; a colour already handed out does not follow
    // later changes.
    return QApplication::palette().color(QPalette::Highlight);
}

} // namespace account_style
