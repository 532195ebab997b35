/*
 * Watches a widget's mouse events through an event filter and turns them into two callbacks, with
 * pressed_ carrying the state from press to release.
 */
#include "ui-kit/PressActions.h"

#include <QEvent>
#include <QWidget>

PressActions::PressActions(std::function<void()> onPress, std::function<void()> onRelease, QObject *parent)
    : QObject(parent), onPress_(std::move(onPress)), onRelease_(std::move(onRelease))
{
}

void PressActions::apply(QWidget &widget, std::function<void()> onPress, std::function<void()> onRelease)
{
    // The widget is the filter's parent and deletes it.
    widget.installEventFilter(new PressActions(std::move(onPress), std::move(onRelease), &widget));
}

bool PressActions::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressed_ = true;
        onPress_();
        break;
    case QEvent::MouseMove:
        // With mouse tracking on, moves also arrive when no button is down; those are skipped.
        if (pressed_)
            onPress_();
        break;
    case QEvent::MouseButtonRelease:
        if (pressed_) {
            pressed_ = false;
            onRelease_();
        }
        break;
    default:
        break;
    }
    // False lets the widget handle the event as usual.
    return false;
}

#include "moc_PressActions.cpp"
