/*
 * Builds the small pieces that forms share: text labels, the button look for actions and icons
 * drawn from symbols. Each function returns a configured object and keeps no state of its own.
 */
#include "ui-kit/FormControls.h"

#include "ui-kit/Symbols.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace form_controls {

QLabel *label(const QString &text, TextStyle style, std::optional<QColor> color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and text that resembles markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(typography::kernedFont(style, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    if (color) {
        // Works on a copy of the palette, so just this label's text colour changes.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, *color);
        label->setPalette(pal);
    }
    // Inside a button a label would otherwise take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

VaroButtonStyle actionStyle(QColor accent, std::optional<QColor> pressedAccent)
{
    // With the Fibonacci scale this is a border radius of 3, a corner radius of 24 and a shadow of
    // radius 6 offset 3 down.
    return VaroButtonStyle({.accent = accent,
                            .pressedAccent = pressedAccent,
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = rawValue(Fibonacci::large),
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))});
}

QIcon symbolIcon(const QString &name, const QColor &color)
{
    constexpr int side = 64;
    QPixmap pixmap(side, side);
    // A new pixmap's contents are uninitialised, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The symbol size is 51.2 on the 64 pixel canvas.
    symbols::paint(painter, QRectF(0, 0, side, side), name, side * 0.8, FontWeight::regular, color);
    return QIcon(pixmap);
}

} // namespace form_controls
