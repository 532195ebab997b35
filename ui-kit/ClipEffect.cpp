#include "ui-kit/ClipEffect.h"

#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"

#include <QPainter>
#include <QWidget>

ClipEffect::ClipEffect(double cornerRadius, QObject *parent) : ImageGraphicsEffect(parent), cornerRadius_(cornerRadius)
{
}

void ClipEffect::apply(QWidget &widget, double cornerRadius) { widget.setGraphicsEffect(new ClipEffect(cornerRadius)); }

void ClipEffect::draw(QPainter *painter)
{
    drawKept(painter, {}, [this](QPainter &p, QImage content, QPointF at) {
        effects::clip(content, kit::continuousRoundedRect(QRectF(QPointF(0, 0), content.deviceIndependentSize()),
                                                          cornerRadius_));
        p.drawImage(at, content);
    });
}
