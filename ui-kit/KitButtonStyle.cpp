#include "ui-kit/KitButtonStyle.h"

QPainterPath KitButtonStyle::hitShape(const QRectF &rect) const
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

double KitButtonStyle::reach(const QSizeF &) const { return 0; }

std::optional<Animation> KitButtonStyle::pressAnimation() const { return std::nullopt; }
