/*
 * Keeps a look and a fraction, and schedules a repaint whenever either is set.
 */
#include "widgets/media/ProgressBarView.h"

#include <QPainter>

ProgressBarView::ProgressBarView(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(int(ProgressBarLook::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBarView::setLook(const ProgressBarLook &look)
{
    look_ = look;
    update();
}

// Stored unclamped: ProgressBarLook::fillWidth() limits it both for painting and for the reported
// width.
void ProgressBarView::setFraction(double fraction)
{
    fraction_ = fraction;
    update();
}

void ProgressBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look_.paint(painter, rect(), fraction_);
}

#include "moc_ProgressBarView.cpp"
