/*
 * Paints a grabbed picture through a cached blur: freeze and a changed radius clear the cache, and
 * the next paintEvent fills it, so several changes before a paint cost one blur.
 */
#include "ui-kit/FrozenBlurView.h"

#include "ui-kit/ImageEffects.h"

#include <QPainter>

FrozenBlurView::FrozenBlurView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrozenBlurView::freeze(QWidget &source)
{
    still_ = source.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    blurred_ = QImage();
    update();
}

void FrozenBlurView::thaw()
{
    still_ = QImage();
    blurred_ = QImage();
}

void FrozenBlurView::setRadius(double radius)
{
    if (radius == radius_)
        return;
    radius_ = radius;
    blurred_ = QImage();
    update();
}

void FrozenBlurView::paintEvent(QPaintEvent *)
{
    if (still_.isNull())
        return;
    if (blurred_.isNull()) {
        // gaussianBlur works in place, so it gets a copy; still_ stays sharp for the next radius.
        blurred_ = still_;
        if (radius_ > 0)
            effects::gaussianBlur(blurred_, radius_, effects::Edges::clamp);
    }
    QPainter(this).drawImage(QPointF(0, 0), blurred_);
}

#include "moc_FrozenBlurView.cpp"
