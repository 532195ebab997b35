#pragma once

#include "ui-kit/AppPalette.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"

#include <optional>

// A row of the account menu: a symbol in a 24-point disc and the title, as given (not translated), on a
// faint rounded background. Drawn in hierarchyMedium, blueAccent while pressed; with a colour of its own
// drawn in that colour, and pressed in highkey on a background of the colour.
class MainMenuButton : public KitButton {
    Q_OBJECT
public:
    MainMenuButton(const QString &text, std::optional<DynamicColor> color, const QString &symbol,
                   QWidget *parent = nullptr);

    static constexpr double iconSide = 24;

    // The "Sign In" row, wherever signing in is offered.
    static MainMenuButton *signIn(QWidget *parent = nullptr);

    // The row's look in a scheme.
    static VaroButtonStyle style(ColorScheme scheme, const std::optional<DynamicColor> &color);

    QString title() const;
};
