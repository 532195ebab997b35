#pragma once

// Kept for animating widgets as they appear; nothing in the program uses it yet.

#include "platform/runtime/Scheduler.h"
#include "ui-kit/Animation.h"

#include <QObject>

class QWidget;

// Nine staggered delays, 0.6 s plus 0.2 s for each step of the list.
enum class OnAppearAnimationOption { aA, aB, aC, bA, bB, bC, cA, cB, cC };

// Lets a widget fade in and grow from 0.68 into place a moment after it comes on screen, and hides
// it again at once when it leaves the screen, so that each appearance runs the animation again.
class OnAppearAnimation : public QObject {
    Q_OBJECT
public:
    OnAppearAnimation(QWidget &widget, double duration, Scheduler &scheduler = Scheduler::main());

    // With the default delay of 0.6 s.
    static OnAppearAnimation &apply(QWidget &widget, Scheduler &scheduler = Scheduler::main());
    // With the option's delay; in preview mode (PELMOX_PREVIEW=1) shown at once.
    static OnAppearAnimation &apply(QWidget &widget, OnAppearAnimationOption option,
                                    Scheduler &scheduler = Scheduler::main());

    static double delay(OnAppearAnimationOption option);
    // The spring of the fade and growth.
    static Animation appearSpring() { return Animation::spring(0.68, 0.68); }
    static constexpr double hiddenScale = 0.68;

    bool isShown() const { return shown_; }
    double duration() const { return duration_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OnAppearAnimation(QWidget &widget, double duration, bool shown, Scheduler &scheduler);
    void appeared();
    void setShown(bool shown);

    QWidget &widget_;
    double duration_;
    bool shown_;
    Scheduler &scheduler_;
};
