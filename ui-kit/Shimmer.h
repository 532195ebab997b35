#pragma once

#include "ui-kit/AnimatedValue.h"
#include "ui-kit/ImageGraphicsEffect.h"

class QWidget;

// The kit's shimmer: a bright diagonal band over content dimmed to 30 %, moving as its phase runs
// linearly from 0 to 0.8 over duration seconds, for ever, reversing at each end when bounce is set.
class Shimmer : public ImageGraphicsEffect {
    Q_OBJECT
public:
    Shimmer(double duration, bool bounce, QObject *parent = nullptr);

    // Active: shimmers widget; inactive: leaves it untouched (removing a shimmer it had).
    static void apply(QWidget &widget, bool active, double duration, bool bounce);

    double phase() const { return phase_.value(); }
    // The mask at a phase for content of a size: black where content shows fully, black at 0.3
    // elsewhere, as a gradient from the top-left to the bottom-right corner scaled by 3.
    static QImage gradientMask(QSizeF size, qreal devicePixelRatio, double phase);

protected:
    void draw(QPainter *painter) override;

private:
    AnimatedValue phase_;
};
