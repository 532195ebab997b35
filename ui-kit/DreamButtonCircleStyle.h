#pragma once

// Kept as part of the kit's Dream family; nothing in the program uses it yet.

#include "ui-kit/KitButtonStyle.h"

// The named value of a Dream circle; left out, it is absent.
struct DreamButtonCircleFields {
    std::optional<double> padding = std::nullopt; // absent: 14
};

// The Dream look of round buttons: the padded label on a circle of the label's colour; no press
// feedback.
class DreamButtonCircleStyle : public KitButtonStyleValue<DreamButtonCircleStyle>, public DreamButtonCircleFields {
public:
    explicit DreamButtonCircleStyle(const DreamButtonCircleFields &fields = {}) : DreamButtonCircleFields(fields) {}

    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<QColor> foreground(bool pressed) const override;
    QPainterPath hitShape(const QRectF &rect) const override;
    std::optional<QMarginsF> labelPadding() const override;
};
