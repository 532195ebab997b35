/*
 * Hides the widget through its FadeScaleEffect and animates opacity and scale to 1 after its first
 * appearance. The appearance is either noticed in the constructor or caught as a Show event, and
 * both lead to appear(), which acts once.
 */
#include "ui-kit/DreamFontAnimation.h"

#include "ui-kit/FadeScaleEffect.h"

#include <QEvent>
#include <QWidget>

DreamFontAnimation::DreamFontAnimation(QWidget &widget, double duration, double delay, Scheduler &scheduler)
    : QObject(&widget), widget_(widget), duration_(duration), delay_(delay), scheduler_(scheduler)
{
    FadeScaleEffect &effect = FadeScaleEffect::of(widget, 0, 0);
    // of() ignores its start values when the widget already carries such an effect, so both are
    // set to 0 explicitly.
    effect.setOpacity(0, std::nullopt);
    effect.setScale(0, std::nullopt);
    widget.installEventFilter(this);
    // A widget that is already visible may get no further Show event.
    if (widget.isVisible())
        appear();
}

void DreamFontAnimation::appear()
{
    if (shown_)
        return;
    // Set before the delay runs, so a second Show during the wait schedules nothing more.
    shown_ = true;
    scheduler_.after(Scheduler::Duration(qRound64(delay_ * 1000)), this, [this] {
        FadeScaleEffect &effect = FadeScaleEffect::of(widget_, 0, 0);
        const std::optional<Animation> curve = duration_ > 0 ? std::optional<Animation>(Animation::easeInOut(duration_))
                                                             : std::nullopt;
        effect.setOpacity(1, curve);
        effect.setScale(1, curve);
    });
}

bool DreamFontAnimation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &widget_ && event->type() == QEvent::Show)
        appear();
    return QObject::eventFilter(watched, event);
}

#include "moc_DreamFontAnimation.cpp"
