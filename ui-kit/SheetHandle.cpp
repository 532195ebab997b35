/*
 * Sizes a fixed widget to a bar plus its padding, then fills that bar with the text colour at half
 * opacity.
 */
#include "ui-kit/SheetHandle.h"

#include "ui-kit/Shapes.h"

#include <QPainter>

SheetHandle::SheetHandle(Look look, QWidget *parent) : QWidget(parent), look_(look)
{
    // toSize() rounds: a 36.4 by 5 bar padded by 8 gives a 52 by 21 widget.
    setFixedSize((look.size + QSizeF(2 * look.padding, 2 * look.padding)).toSize());
}

QRectF SheetHandle::barRect() const
{
    return QRectF(QPointF(look_.padding, look_.padding), look_.size);
}

void SheetHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.5f);
    p.fillPath(kit::circularRoundedRect(barRect(), look_.cornerRadius), secondary);
}

#include "moc_SheetHandle.cpp"
