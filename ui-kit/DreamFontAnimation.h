#pragma once

// Kept as part of the kit's Dream family; nothing in the program uses it yet.

#include "platform/runtime/Scheduler.h"

#include <QObject>

class QWidget;

// Fades a widget in, growing from nothing about its centre, the first time it comes on screen:
// an ease-in-out curve of duration seconds that starts delay seconds after the appearance.
class DreamFontAnimation : public QObject {
    Q_OBJECT
public:
    DreamFontAnimation(QWidget &widget, double duration, double delay, Scheduler &scheduler = Scheduler::main());

    bool isShown() const { return shown_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appear();

    QWidget &widget_;
    double duration_;
    double delay_;
    bool shown_ = false;
    Scheduler &scheduler_;
};
