#pragma once

#include "ui-kit/AnimatedValue.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QLinearGradient>

class QWidget;

// The kit's shimmer: a bright diagonal band over content dimmed to 30 %, moving as its phase runs
// linearly from 0 to 0.8 over duration seconds, for ever, reversing at each end when bounce is set.
// The band moves only while the content is drawn: its phase stays at 0 until the content comes on
// screen, and goes back to 0 when it stops being drawn (hidden, covered, its window off screen).
class Shimmer : public QGraphicsEffect {
    Q_OBJECT
public:
    Shimmer(double duration, bool bounce, QObject *parent = nullptr);

    // Active: shimmers widget; inactive: leaves it untouched (removing a shimmer it had).
    static void apply(QWidget &widget, bool active, double duration, bool bounce);

    double phase() const { return phase_.value(); }
    bool isAnimating() const { return phase_.isAnimating(); }
    // The mask at a phase for content of a size: black where content shows fully, black at 0.3
    // elsewhere, as a gradient from the top-left to the bottom-right corner scaled by 3.
    static QImage gradientMask(QSizeF size, qreal devicePixelRatio, double phase);

protected:
    void draw(QPainter *painter) override;

private:
    static QLinearGradient gradient(QSizeF size, double phase);
    void advance();

    // Animation steps without a draw after which the content counts as no longer shown.
    static constexpr int undrawnStepsToStop = 4;

    double duration_;
    bool bounce_;
    AnimatedValue phase_;
    int undrawnSteps_ = 0;
    // The masked content of the last draw; unshared, so drawing into it copies nothing.
    QImage frame_;
};
