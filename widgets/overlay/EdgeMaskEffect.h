#pragma once

#include "ui-kit/ImageGraphicsEffect.h"

class QWidget;

// Draws a widget only in the band along the window's edges that EdgeMaskView lets through.
class EdgeMaskEffect : public ImageGraphicsEffect {
    Q_OBJECT
public:
    using ImageGraphicsEffect::ImageGraphicsEffect;

    static void apply(QWidget &widget);

protected:
    void draw(QPainter *painter) override;
};
