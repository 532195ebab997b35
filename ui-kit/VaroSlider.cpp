#include "ui-kit/VaroSlider.h"

#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/SliderRule.h"

#include <QMouseEvent>
#include <QPainter>

VaroSlider::VaroSlider(Qt::Alignment alignment, double min, double max, Layer foreground, Layer background,
                       double cornerRadius, QWidget *parent)
    : QWidget(parent), alignment_(alignment), min_(min), max_(max), foreground_(std::move(foreground)),
      background_(std::move(background)), cornerRadius_(cornerRadius)
{
}

void VaroSlider::setPercentage(double value)
{
    if (value == percentage_)
        return;
    percentage_ = value;
    update();
    Q_EMIT percentageChanged(value);
}

void VaroSlider::setIcon(const SliderIcon &icon)
{
    icon_ = icon;
    update();
}

QRectF VaroSlider::fillRect() const { return slider::fillRect(alignment_, QRectF(rect()), percentage_, max_); }

QRectF VaroSlider::iconRect() const
{
    const double side = 0.75 * (slider::isHorizontal(alignment_) ? height() : width());
    return slider::aligned(alignment_, QSizeF(side, side), QRectF(rect()));
}

void VaroSlider::paintEvent(QPaintEvent *)
{
    const QRectF local(rect());
    QImage layer = effects::layer(local.size(), devicePixelRatioF());
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        background_(p, local);
        foreground_(p, fillRect());
    }
    effects::clip(layer, kit::continuousRoundedRect(local, cornerRadius_));
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer);
    icon_.paint(painter, iconRect());
}

void VaroSlider::drag(QPointF location)
{
    setPercentage(slider::valueAt(alignment_, location, QSizeF(size()), min_, max_));
    Q_EMIT changed(percentage_);
}

void VaroSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        drag(event->position());
}

void VaroSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        drag(event->position());
}

void VaroSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT changed(percentage_);
}
