#pragma once

// Kept as part of the kit's Dream family; nothing in the program uses it yet.

#include "ui-kit/KitButtonStyle.h"

// The Dream look of round buttons: the padded label on a circle of the label's colour; no press
// feedback.
class DreamButtonCircleStyle : public KitButtonStyleValue<DreamButtonCircleStyle> {
public:
    explicit DreamButtonCircleStyle(std::optional<double> padding = std::nullopt) : padding(padding) {}

    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<QColor> foreground(bool pressed) const override;
    QPainterPath hitShape(const QRectF &rect) const override;
    std::optional<QMarginsF> labelPadding() const override;

    std::optional<double> padding; // absent: 14
};
