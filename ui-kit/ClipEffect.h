#pragma once

#include "ui-kit/ImageGraphicsEffect.h"

class QWidget;

// Clips a widget and everything it contains to a rounded rectangle with continuous corners. Children
// that fill their own background must not reach the corners (Qt would take them as covering what lies
// beneath); a scroll area's viewport is taken care of by apply().
class ClipEffect : public ImageGraphicsEffect {
    Q_OBJECT
public:
    explicit ClipEffect(double cornerRadius, QObject *parent = nullptr);

    static void apply(QWidget &widget, double cornerRadius);

    double cornerRadius() const { return cornerRadius_; }

protected:
    void draw(QPainter *painter) override;

private:
    double cornerRadius_;
};
