/*
 * Shows one named symbol centred in a fixed-size square widget; symbols::paint does the drawing,
 * and an unknown name leaves the widget blank.
 */
#include "ui-kit/SymbolView.h"

#include "ui-kit/Symbols.h"

#include <QPainter>

#include <cmath>

SymbolView::SymbolView(QString name, double side, QColor color, QWidget *parent)
    : QWidget(parent), name_(std::move(name)), side_(side), color_(std::move(color))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize SymbolView::sizeHint() const
{
    // Rounded up so a fractional side still fits: 16.2 gives 17.
    const int side = int(std::ceil(side_));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    symbols::paint(painter, QRectF(rect()), name_, side_, FontWeight::regular, color_);
}

#include "moc_SymbolView.cpp"
