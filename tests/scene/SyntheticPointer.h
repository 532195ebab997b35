/*
 * Sends mouse, wheel and native gesture events straight to one widget, so tests need no real
 * pointer. The compound gestures are sequences of the single mouse calls. sendEvent runs the
 * widget's handlers before it returns, so their direct results can be checked right after a call.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWidget>

// Synthetic pointer input on one widget, in Qt's coordinates (origin top left).
struct SyntheticPointer {
    // Not owned; it has to be non-null and alive at each call.
    QWidget *widget;

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton) const
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons{}
                                                                         : Qt::MouseButtons{Qt::LeftButton};
        // A move names no button as its cause but reports the left one as held, so the widget sees
        // a drag and not a hover.
        QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          button == Qt::LeftButton ? held : Qt::MouseButtons{button}, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton) const
    {
        mouse(QEvent::MouseButtonPress, at, button);
    }
    void move(QPointF at) const { mouse(QEvent::MouseMove, at); }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton) const
    {
        mouse(QEvent::MouseButtonRelease, at, button);
    }
    void click(QPointF at) const
    {
        press(at);
        release(at);
    }
    // As Qt delivers it to a widget: the second press comes as a double click only.
    void doubleClick(QPointF at) const
    {
        click(at);
        doubleClickEvent(at);
        release(at);
    }
    // The double-click event alone, as QTest::mouseDClick sends it to a widget.
    void doubleClickEvent(QPointF at) const { mouse(QEvent::MouseButtonDblClick, at); }
    // A left-button drag in steps.
    void drag(QPointF from, QPointF to, int steps = 8) const
    {
        press(from);
        // The last step lands on the end point itself: from (0, 0) to (80, 40) in 8 steps moves by
        // (10, 5) each time. With 0 steps there is a press and a release with no move between.
        for (int step = 1; step <= steps; ++step)
            move(from + (to - from) * (double(step) / steps));
        release(to);
    }
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const QPointF at = centre();
        // Only the angle is given, in eighths of a degree (120 for a usual wheel notch); the pixel
        // delta stays null.
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(widget, &event);
    }
    void zoom(Qt::NativeGestureType type, double value = 0) const
    {
        const QPointF at = centre();
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, widget->mapToGlobal(at),
                                  value, QPointF());
        QApplication::sendEvent(widget, &event);
    }

private:
    // Computed in floating point: a widget of 200 by 100 gives (100, 50), where QRect::center()
    // would give (99, 49).
    QPointF centre() const { return QRectF(widget->rect()).center(); }
};
