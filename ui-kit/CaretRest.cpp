/*
 * Switches the application-wide cursor flash time between its original value and 0, using a
 * single-shot timer that input events restart.
 */
#include "ui-kit/CaretRest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

// The flash time is read before this object changes it; wake() and the destructor put that same
// value back.
CaretRest::CaretRest(std::chrono::milliseconds rest, QObject *parent)
    : QObject(parent), flashTime_(QGuiApplication::styleHints()->cursorFlashTime())
{
    rest_.setSingleShot(true);
    rest_.setInterval(rest);
    // A flash time of 0 shows the caret without blinking; text fields take a new one at once.
    connect(&rest_, &QTimer::timeout, this, [this] { setFlashTime(0); });
    // Installed on the application object, the filter sees events bound for its widgets.
    QCoreApplication::instance()->installEventFilter(this);
    rest_.start();
}

CaretRest::~CaretRest()
{
    setFlashTime(flashTime_);
}

bool CaretRest::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        wake();
        break;
    default:
        break;
    }
    // Events are only observed and still reach their targets.
    return QObject::eventFilter(watched, event);
}

void CaretRest::wake()
{
    setFlashTime(flashTime_);
    rest_.start();
}

void CaretRest::setFlashTime(int milliseconds)
{
    QGuiApplication::styleHints()->setCursorFlashTime(milliseconds);
}
