#pragma once

#include "ui-kit/AnimatedValue.h"

#include <QColor>
#include <QWidget>

// A blurred field of one colour over the whole area under two inset panels: black at the inner
// scale, backgroundColor at the outer one. Masked by EdgeMaskView it glows along the edges only.
// A new colour fades in linearly over 1.2 s. Takes no input.
class EdgeColorView : public QWidget {
    Q_OBJECT
public:
    EdgeColorView(QColor color, QColor backgroundColor, QWidget *parent = nullptr,
                  Scheduler &scheduler = Scheduler::main());

    static constexpr double displayCornerRadius = 0;

    // Animated: a linear 1.2 s change from the colour shown; not animated: at once.
    void setColor(const QColor &color, bool animated = true);
    QColor shownColor() const;

    QImage render(const QSizeF &size, qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor from_;
    QColor color_;
    QColor backgroundColor_;
    AnimatedValue progress_;
};
