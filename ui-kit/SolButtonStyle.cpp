/*
 * Adds a line and an arrow beside a button's label and composites the result. paint() wraps the
 * caller's label painter in one that divides the area with parts(), and hands the wrapper to
 * labelLayer(), so the additions are painted together with the label. A backdrop, if wanted, goes
 * beneath the finished layer before finish() receives it. The shadow presets work apart from this,
 * through a StyleEffect set on a widget.
 */
#include "ui-kit/SolButtonStyle.h"

#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/StyleEffect.h"
#include "ui-kit/Symbols.h"

#include <QPainter>
#include <QWidget>

// Designated initialisers must follow the declaration order of the base's fields, so these entries
// cannot be reordered freely.
SolButtonStyle::SolButtonStyle(const SolButtonFields &fields)
    : VaroButtonStyle({.accent = fields.accent,
                       .pressedAccent = fields.pressedAccent,
                       .backgroundColor = fields.backgroundColor,
                       .pressedBackground = fields.pressedBackgroundColor,
                       .borderColor = fields.borderColor,
                       .borderRadius = fields.borderRadius,
                       .cornerRadius = fields.cornerRadius,
                       .circle = fields.circle,
                       .shadowEnabled = fields.shadowEnabled,
                       .shadowColor = fields.shadowColor,
                       .pressedShadowColor = fields.pressedShadowColor,
                       .shadowRadius = fields.shadowRadius,
                       .shadowOffset = fields.shadowOffset}),
      blurBackground(fields.blurBackground), mode(fields.mode), padding(fields.padding),
      horizontalPadding(fields.horizontalPadding)
{
}

std::optional<QMarginsF> SolButtonStyle::labelPadding() const
{
    const double amount = padding.value_or(defaultPadding);
    // An explicit horizontal padding replaces the sum, extra 15 included: padding 10 with a line
    // gives sides of 25, but 12 if horizontalPadding is 12.
    const double sides = horizontalPadding ? *horizontalPadding : amount + (mode == ButtonMode::standard ? 0 : 15);
    return QMarginsF(sides, amount, sides, amount);
}

SolButtonStyle::Parts SolButtonStyle::parts(const QRectF &inner, QSizeF labelSize) const
{
    const bool line = mode == ButtonMode::leadingLine || mode == ButtonMode::leadingLineCircle;
    if (!line)
        return {inner, {}, {}};
    const QRectF label(inner.left(), inner.top(), labelSize.width(), inner.height());
    QRectF arrow;
    double lineEnd = inner.right();
    // For an inner width of 200 and a label of 80 by 16, the arrow spans 184 to 200, and the line
    // runs from 80 to 184 less one spacing at each end.
    if (mode == ButtonMode::leadingLineCircle) {
        const double side = labelSize.height();
        arrow = QRectF(inner.right() - side, inner.center().y() - side / 2, side, side);
        lineEnd = arrow.left() - defaultSpacing;
    }
    const double lineStart = label.right() + defaultSpacing;
    // A label too long for the row gives a line of zero width, which paint() skips as empty.
    const QRectF lineRect(lineStart, inner.center().y() - lineHeight / 2, std::max(0.0, lineEnd - lineStart),
                          lineHeight);
    return {label, lineRect, arrow};
}

void SolButtonStyle::paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    // The dereference relies on labelPadding() returning a value on every path; an override in a
    // subclass must keep to that.
    const QMarginsF margins = *labelPadding();
    const LabelPainter withMode = [&](QPainter &p, const QRectF &rect, const std::optional<QColor> &color) {
        // The layout works on the unpadded area, while the label painter takes a padded rectangle,
        // so the margins come off here and go back around the label's share.
        const Parts placed = parts(rect.marginsRemoved(margins), state.labelSize);
        label(p, placed.label.marginsAdded(margins), color);
        const QColor ink = color.value_or(state.labelColor);
        // The radius is cut to half the shorter side, so a line longer than its 1.5 thickness gets
        // round ends of 0.75.
        if (!placed.line.isEmpty())
            p.fillPath(kit::circularRoundedRect(placed.line, 9), ink);
        if (!placed.arrow.isEmpty())
            symbols::paint(p, placed.arrow, QStringLiteral("arrow.right.circle"), placed.arrow.height(),
                           FontWeight::regular, ink);
    };
    QImage layer = labelLayer(state, state.pressed ? pressedBackground : backgroundColor, state.pressed ? 0.95 : 1.0,
                              withMode, foreground(state.pressed));
    if (blurBackground && !state.backdrop.isNull()) {
        // The backdrop has to lie under pixels already painted, so both are drawn in order into a
        // fresh layer, the backdrop stretched to the button's size.
        QImage behind = effects::layer(state.rect.size(), state.devicePixelRatio);
        QPainter p(&behind);
        p.drawImage(QRectF(QPointF(0, 0), state.rect.size()), state.backdrop);
        p.drawImage(QPointF(0, 0), layer);
        p.end();
        layer = behind;
    }
    finish(painter, state, std::move(layer));
}

SolShadow SolShadow::of(SolShadowStyle style)
{
    return style == SolShadowStyle::content ? SolShadow{15, 6} : SolShadow{6, 2};
}

void SolShadow::apply(QWidget &widget, SolShadowStyle style, const QColor &color)
{
    const SolShadow shadow = of(style);
    // Both functions run long after this call returns, so they hold the preset and the colour by
    // value.
    widget.setGraphicsEffect(new StyleEffect(
        [shadow, color](QPainter &painter, const QImage &content, QPointF topLeft, ColorScheme) {
            const double margin = effects::shadowMargin(shadow.radius);
            // The shadow image extends past the content by margin on each side; starting it that
            // far up and left lines the two up before yOffset moves it down.
            painter.drawImage(topLeft + QPointF(-margin, shadow.yOffset - margin),
                              effects::shadow(content, color, shadow.radius));
            painter.drawImage(topLeft, content);
        },
        [shadow](QSizeF) { return effects::shadowMargin(shadow.radius) + shadow.yOffset; }));
}
