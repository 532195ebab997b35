#pragma once

// Kept as part of the kit's Dream family; nothing in the program uses it yet.

#include "ui-kit/TeraButtonStyle.h"

// The Dream look of cell-like buttons: the cell wash of the Tera family, and while pressed the label
// shrinks to 98 % and tilts back by a degree. Eases out over 0.2 s.
class DreamButtonCellStyle : public TeraButtonCellStyle {
public:
    using TeraButtonCellStyle::TeraButtonCellStyle;

    std::unique_ptr<KitButtonStyle> clone() const override { return std::make_unique<DreamButtonCellStyle>(*this); }
    void paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const override;
    std::optional<Animation> pressAnimation() const override;
};
