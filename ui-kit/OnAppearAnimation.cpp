/*
 * Runs a widget's fade and growth from its own show and hide events. The constructor puts the
 * effect in its start state without animation and installs this object as the widget's event
 * filter; a Show event then schedules the reveal, and a Hide event springs the effect back with no
 * delay. The object is the widget's child, so the widget deletes it.
 */
#include "ui-kit/OnAppearAnimation.h"

#include "ui-kit/FadeScaleEffect.h"
#include "ui-kit/PreviewMode.h"

#include <QEvent>
#include <QWidget>

OnAppearAnimation::OnAppearAnimation(QWidget &widget, double duration, Scheduler &scheduler)
    : OnAppearAnimation(widget, duration, false, scheduler)
{
}

OnAppearAnimation::OnAppearAnimation(QWidget &widget, double duration, bool shown, Scheduler &scheduler)
    : QObject(&widget), widget_(widget), duration_(duration), shown_(shown), scheduler_(scheduler)
{
    FadeScaleEffect &effect = FadeScaleEffect::of(widget, shown ? 1 : 0, shown ? 1 : hiddenScale);
    effect.setOpacity(shown ? 1 : 0, std::nullopt);
    effect.setScale(shown ? 1 : hiddenScale, std::nullopt);
    widget.installEventFilter(this);
    // A widget already on screen has had its Show event, so its delay starts here.
    if (widget.isVisible())
        appeared();
}

void OnAppearAnimation::appeared()
{
    // Not cancelled when the widget leaves the screen first: it then still shows it.
    scheduler_.after(Scheduler::Duration(qRound64(duration_ * 1000)), this, [this] { setShown(true); });
}

OnAppearAnimation &OnAppearAnimation::apply(QWidget &widget, Scheduler &scheduler)
{
    return *new OnAppearAnimation(widget, 0.6, scheduler);
}

OnAppearAnimation &OnAppearAnimation::apply(QWidget &widget, OnAppearAnimationOption option, Scheduler &scheduler)
{
    const bool preview = isPreviewMode();
    // In preview the effect starts fully shown, so the scheduled reveal aims at values it already
    // has.
    return *new OnAppearAnimation(widget, preview ? 0 : delay(option), preview, scheduler);
}

double OnAppearAnimation::delay(OnAppearAnimationOption option)
{
    // The options count from 0: aA gives 0.6 s, bA 0.6 + 0.2 * 3 = 1.2 s and cC 2.2 s.
    return 0.6 + 0.2 * int(option);
}

void OnAppearAnimation::setShown(bool shown)
{
    shown_ = shown;
    FadeScaleEffect &effect = FadeScaleEffect::of(widget_, 0, hiddenScale);
    effect.setOpacity(shown ? 1 : 0, appearSpring());
    effect.setScale(shown ? 1 : hiddenScale, appearSpring());
}

bool OnAppearAnimation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &widget_) {
        if (event->type() == QEvent::Show)
            appeared();
        else if (event->type() == QEvent::Hide)
            setShown(false);
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_OnAppearAnimation.cpp"
