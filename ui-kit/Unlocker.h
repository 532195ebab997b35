#pragma once

// Kept as the kit's slide-to-confirm control; nothing in the program uses it yet.

#include "platform/runtime/Scheduler.h"
#include "ui-kit/AnimatedValue.h"

#include <QWidget>

#include <functional>

// The kit's slide-to-confirm control: the user drags from the leading side towards the trailing
// side; releasing past the threshold fills the control, disables it and runs the completion after
// the duration, then lets the fill slide back; releasing short of it slides the fill back at once.
// The control stays disabled after a confirmation until the caller enables it again. The caller
// draws the control for the width of its fill.
class Unlocker : public QWidget {
    Q_OBJECT
public:
    // Draws the control, its fill fillWidth points wide from the leading edge, into a control of
    // size.
    using Content = std::function<void(QPainter &, double fillWidth, QSizeF size)>;

    Unlocker(float minPercentage, float threshold, double duration, Content content, std::function<void()> completion,
             QWidget *parent = nullptr, Scheduler &scheduler = Scheduler::main());

    // The fill in percent of the width, as last written, and as drawn now.
    float percentage() const { return percentage_; }
    double fillWidth() const;

Q_SIGNALS:
    void percentageChanged(float percentage);
    void disabledChanged(bool disabled);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Writes the fill, drawn with the animation (at once without one).
    void write(float percentage, const std::optional<Animation> &animation);
    // Runs work on the next turn of the event loop, or after delay seconds.
    void later(double delay, std::function<void()> work);

    float minPercentage_;
    float threshold_;
    double duration_;
    Content content_;
    std::function<void()> completion_;
    Scheduler &scheduler_;
    float percentage_ = 0;
    AnimatedValue drawn_{0};
    std::optional<double> dragStart_;
};
