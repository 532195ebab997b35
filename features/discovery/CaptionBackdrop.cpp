/*
 * Paints the blur clipped to a rounded shape; for Corners::bottom the upper corners are squared so
 * the band's top edge runs straight across the card.
 */
#include "features/discovery/CaptionBackdrop.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

CaptionBackdrop::CaptionBackdrop(double cornerRadius, Corners corners, QWidget *parent)
    : BlurView(parent), cornerRadius_(cornerRadius), corners_(corners)
{
}

void CaptionBackdrop::paintEvent(QPaintEvent *event)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    if (corners_ == Corners::bottom) {
        QPainterPath top;
        // Covers all but the last radius of height: at height 100 and radius 7 it ends at 93,
        // leaving only the bottom corners round. The floor of zero serves a band lower than its
        // radius.
        top.addRect(QRectF(0, 0, width(), std::max(0.0, height() - cornerRadius_)));
        shape = shape.united(top);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape);
    painter.drawImage(QPointF(0, 0), currentBlur(event->rect()));
}

#include "moc_CaptionBackdrop.cpp"
