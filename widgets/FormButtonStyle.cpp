/*
 * Builds form buttons whose colours follow the colour scheme. The factory derives a style from the
 * current scheme, applies the label layout, then subscribes the button to scheme changes, each of
 * which rebuilds the style through the same function.
 */
#include "widgets/FormButtonStyle.h"

#include "ui-kit/Fibonacci.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/GlobalLayout.h"

namespace {

constexpr double symbolSize = 17;

} // namespace

VaroButtonStyle varoFormStyle(ColorScheme scheme)
{
    const double xxSmall = rawValue(Fibonacci::xxSmall);
    return VaroButtonStyle({.accent = app_palette::hierarchyMedium().resolved(scheme),
                            .backgroundColor = app_palette::bgOff().resolved(scheme),
                            .pressedBackground = app_palette::bgOn().resolved(scheme),
                            .borderRadius = xxSmall,
                            .cornerRadius = globalCornerRadius,
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, xxSmall)});
}

KitButton *formButton(FormButtonLabel layout, const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new KitButton(varoFormStyle(ColorSchemeProvider::shared().scheme()), parent);
    button->setText(text);
    // An empty symbol leaves the button with text alone, whichever layout was asked for.
    if (layout != FormButtonLabel::paddedText && !symbol.isEmpty())
        button->setSymbol(symbol, symbolSize);
    // iconAndText is the one layout without padding; the centred one is padded too.
    const double padding = layout == FormButtonLabel::iconAndText ? 0 : defaultPadding;
    button->setLabelPadding(QMarginsF(padding, padding, padding, padding));
    if (layout == FormButtonLabel::centredIconAndText)
        button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
    // The button is the connection's context object, so the connection ends with it and the
    // lambda's raw pointer cannot outlive the button.
    QObject::connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, button,
                     [button](ColorScheme scheme) { button->setButtonStyle(varoFormStyle(scheme)); });
    return button;
}
