/*
 * Takes the widget's rendered image, cuts it with a mask of the same size and pixel ratio, and
 * draws it back in place.
 */
#include "widgets/overlay/EdgeMaskEffect.h"

#include "widgets/overlay/EdgeMaskView.h"
#include "ui-kit/ImageEffects.h"

#include <QPainter>
#include <QWidget>

void EdgeMaskEffect::apply(QWidget &widget)
{
    // The widget takes ownership and deletes its previous effect.
    widget.setGraphicsEffect(new EdgeMaskEffect);
}

void EdgeMaskEffect::draw(QPainter *painter)
{
    QPointF offset;
    QImage content = sourceImage(offset);
    if (content.isNull())
        return;
    effects::mask(content, EdgeMaskView::render(content.deviceIndependentSize(), content.devicePixelRatio()));
    painter->drawImage(offset, content);
}

#include "moc_EdgeMaskEffect.cpp"
