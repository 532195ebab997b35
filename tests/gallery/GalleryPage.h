/*
 * Gives the gallery's pages one background and one text colour per scheme and applies both through
 * a widget's palette, which child widgets inherit. Caption labels come back without a parent, so
 * the caller must place them in a layout whose widget then owns them.
 */
#pragma once

#include "ui-kit/ColorScheme.h"
#include "ui-kit/Typography.h"

#include <QColor>
#include <QLabel>

// The page colours and captions of the gallery's pages.
inline QColor pageColor(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? QColor(245, 245, 247) : QColor(28, 28, 30);
}

inline QColor textColor(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? QColor(20, 20, 22) : QColor(235, 235, 240);
}

// Gives widget the page's background and text colours.
inline void colourPage(QWidget &widget, ColorScheme scheme)
{
    // A widget inside another paints its Window colour only with this set.
    widget.setAutoFillBackground(true);
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Window, pageColor(scheme));
    pal.setColor(QPalette::WindowText, textColor(scheme));
    pal.setColor(QPalette::ButtonText, textColor(scheme));
    widget.setPalette(pal);
}

inline QLabel *galleryCaption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(
        typography::kernedFont(TextStyle::caption, FontDesign::standard, FontWeight::medium, KerningLevel::wide));
    return label;
}
