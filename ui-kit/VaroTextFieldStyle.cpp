#include "ui-kit/VaroTextFieldStyle.h"

#include <QLineEdit>

void VaroTextFieldStyle::apply(QLineEdit &field) const
{
    field.setFont(typography::weightedSystemFont(font, FontDesign::standard, weight));
    field.setFrame(false);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, color);
    // The placeholder is the typed text's colour, dimmed: readable on either scheme's backgrounds.
    QColor placeholder = color;
    placeholder.setAlphaF(color.alphaF() * 0.5f);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    field.setPalette(palette);
    field.setAutoFillBackground(false);
    field.setFocusPolicy(Qt::StrongFocus);
}
