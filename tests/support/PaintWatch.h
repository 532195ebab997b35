/*
 * Installs itself as the widget's event filter and counts paint events on their way in.
 */
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paint events a widget received.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget &widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // The base returns false, so the widget still gets the event and paints.
        return QObject::eventFilter(watched, event);
    }
};
