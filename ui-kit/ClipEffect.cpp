#include "ui-kit/ClipEffect.h"

#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QWidget>

ClipEffect::ClipEffect(double cornerRadius, QObject *parent) : ImageGraphicsEffect(parent), cornerRadius_(cornerRadius)
{
}

void ClipEffect::apply(QWidget &widget, double cornerRadius)
{
    widget.setGraphicsEffect(new ClipEffect(cornerRadius));
    // A child that fills its background counts as covering the parent even through the effect, so the parent
    // would leave the clipped corners unpainted. A scroll area's viewport is such a child: the area fills instead.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(&widget); area && area->viewport()->autoFillBackground()) {
        area->setBackgroundRole(area->viewport()->backgroundRole());
        area->setAutoFillBackground(true);
        area->viewport()->setAutoFillBackground(false);
    }
}

void ClipEffect::draw(QPainter *painter)
{
    drawKept(painter, {}, [this](QPainter &p, QImage content, QPointF at) {
        effects::clip(
            content, kit::continuousRoundedRect(QRectF(QPointF(0, 0), content.deviceIndependentSize()), cornerRadius_));
        p.drawImage(at, content);
    });
}

#include "moc_ClipEffect.cpp"
