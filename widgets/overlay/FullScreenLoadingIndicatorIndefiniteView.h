#pragma once

#include "ui-kit/AnimatedValue.h"

#include <QWidget>

class InterfaceEngine;

// The indefinite loading indicator: a blurred patch of the engine's accent colour, centred half a
// screen height below the view's centre, circling the centre once every 1.2 s behind two black
// panels (corner radius 18), so it glows along the window's edges. It turns only while shown, each
// showing from the top of a turn. Takes no input.
class FullScreenLoadingIndicatorIndefiniteView : public QWidget {
    Q_OBJECT
public:
    explicit FullScreenLoadingIndicatorIndefiniteView(const InterfaceEngine &engine, QWidget *parent = nullptr,
                                                      Scheduler &scheduler = Scheduler::main());

    static constexpr double displayCornerRadius = 18;

    bool animating() const { return angle_.isAnimating(); }
    // Clockwise degrees: 359 while hidden; while shown, running down to 0 every 1.2 s.
    double angle() const { return angle_.value(); }

    QImage render(const QSizeF &size, qreal devicePixelRatio) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr double startAngle = 359;
    static constexpr double turnSeconds = 1.2;

    const InterfaceEngine &engine_;
    AnimatedValue angle_;
};
