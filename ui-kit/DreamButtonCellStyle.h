#pragma once

#include "ui-kit/KitButtonStyle.h"

// The Dream look of cell-like buttons: while pressed the label shrinks to 98 % and tilts back by a
// degree over a faint rounded tint; the whole rounded cell takes clicks. Eases out over 0.2 s.
class DreamButtonCellStyle : public KitButtonStyleValue<DreamButtonCellStyle> {
public:
    explicit DreamButtonCellStyle(double cornerRadius) : cornerRadius(cornerRadius) {}

    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<QColor> foreground(bool pressed) const override;
    QPainterPath hitShape(const QRectF &rect) const override;
    std::optional<Animation> pressAnimation() const override;

    double cornerRadius;
};
