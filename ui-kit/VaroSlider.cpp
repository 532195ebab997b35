/*
 * Paints a slider from two caller-supplied layers. Background and fill go into an offscreen image,
 * which is clipped to the rounded bar and drawn on the widget, and the icon is painted last, so
 * the clip rounds the fill's corners but does not cut the icon.
 */
#include "ui-kit/VaroSlider.h"

#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/SliderRule.h"

#include <QPainter>

VaroSlider::VaroSlider(Qt::Alignment alignment, double min, double max, Layer foreground, Layer background,
                       double cornerRadius, QWidget *parent)
    : KitSlider(alignment, min, max, parent), foreground_(std::move(foreground)), background_(std::move(background)),
      cornerRadius_(cornerRadius)
{
}

QRectF VaroSlider::fillRect() const
{
    return slider::fillRect(alignment(), QRectF(rect()), percentage(), max());
}

QRectF VaroSlider::iconRect() const
{
    // Three quarters of the bar's thickness: a horizontal bar 40 high gets a 30 by 30 square.
    const double side = 0.75 * (slider::isHorizontal(alignment()) ? height() : width());
    return slider::aligned(alignment(), QSizeF(side, side), QRectF(rect()));
}

void VaroSlider::paintEvent(QPaintEvent *)
{
    const QRectF local(rect());
    QImage layer = effects::layer(local.size(), devicePixelRatioF());
    {
        // Closed with its block, before the clip works on the same image.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        background_(p, local);
        foreground_(p, fillRect());
    }
    effects::clip(layer, kit::continuousRoundedRect(local, cornerRadius_));
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer);
    icon().paint(painter, iconRect());
}

#include "moc_VaroSlider.cpp"
