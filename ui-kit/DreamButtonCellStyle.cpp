/*
 * Fills the rounded cell with the wash and draws the label layer over it, both following the same
 * press amount.
 */
#include "ui-kit/DreamButtonCellStyle.h"

#include "ui-kit/Shapes.h"

#include <QPainter>

std::optional<Animation> DreamButtonCellStyle::pressAnimation() const
{
    return Animation::easeOut(0.2);
}

void DreamButtonCellStyle::paint(QPainter &painter, const ButtonPaintState &state, const LabelPainter &label) const
{
    const double amount = state.pressAmount;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(kit::circularRoundedRect(state.rect, cornerRadius), wash(state.scheme, amount));
    painter.restore();
    // Halfway through a press the label is scaled to 0.99 and tilted by -0.5 degrees.
    painter.drawImage(state.rect.topLeft(),
                      labelLayer(state, std::nullopt, 1 - 0.02 * amount, label, std::nullopt, -1 * amount));
}
