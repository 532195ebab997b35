/*
 * Draws a rounded progress bar, taking the width of the fill from the same calculation that
 * ProgressBarView reports to its callers.
 */
#include "widgets/media/ProgressBarPainter.h"

#include "ui-kit/Shapes.h"

#include <QPainter>

#include <algorithm>

// A bar 200 wide gives 50 at 0.25, 200 at 1.5 and 0 at -0.2.
double ProgressBarLook::fillWidth(double width, double fraction)
{
    return width * std::clamp(fraction, 0.0, 1.0);
}

void ProgressBarLook::paint(QPainter &painter, const QRectF &rect, double fraction) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (track)
        painter.fillPath(kit::continuousRoundedRect(rect, cornerRadius), *track);
    const double width = fillWidth(rect.width(), fraction);
    if (width > 0)
        painter.fillPath(kit::continuousRoundedRect(QRectF(rect.topLeft(), QSizeF(width, rect.height())), cornerRadius),
                         fill);
    painter.restore();
}
