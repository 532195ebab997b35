/*
 * Turns a horizontal drag into a fill percentage and, on release past the threshold, into a
 * confirmation. percentage_ holds the last target and drawn_ moves towards it, repainting the
 * widget as it changes; write() updates both. The mouse handlers do not write directly but queue
 * the change through later().
 */
#include "ui-kit/Unlocker.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

Unlocker::Unlocker(float minPercentage, float threshold, double duration, Content content,
                   std::function<void()> completion, QWidget *parent, Scheduler &scheduler)
    : QWidget(parent), minPercentage_(minPercentage), threshold_(threshold), duration_(duration),
      content_(std::move(content)), completion_(std::move(completion)), scheduler_(scheduler),
      drawn_(0, nullptr, scheduler)
{
    connect(&drawn_, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

double Unlocker::fillWidth() const
{
    return std::abs(width() * double(float(drawn_.value()) / 100.0f));
}

void Unlocker::write(float percentage, const std::optional<Animation> &animation)
{
    // Runs even for an unchanged target, since the drawn value may still be on its way there; just
    // the signal is skipped.
    if (animation)
        drawn_.animate(percentage, *animation);
    else
        drawn_.setValue(percentage);
    if (percentage == percentage_)
        return;
    percentage_ = percentage;
    Q_EMIT percentageChanged(percentage);
}

void Unlocker::later(double delay, std::function<void()> work)
{
    scheduler_.after(Scheduler::Duration(qRound64(delay * 1000)), this, std::move(work));
}

void Unlocker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    content_(painter, fillWidth(), QSizeF(size()));
}

void Unlocker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    write(minPercentage_, std::nullopt);
}

void Unlocker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        Q_EMIT disabledChanged(!isEnabled());
}

void Unlocker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragStart_ = event->position().x();
}

void Unlocker::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragStart_)
        return;
    const double x = event->position().x();
    const double t = x - *dragStart_;
    const Animation standard = Animation::easeOut(Animation::standardDuration);
    // Left of the press point the fill returns to its minimum; a move with no horizontal distance
    // changes nothing.
    if (t < 0 || (t > 0 && percentage_ < minPercentage_)) {
        later(0, [this, standard] { write(minPercentage_, standard); });
    } else if (t > 0) {
        const double width = this->width();
        later(0, [this, standard, x, width] {
            // The fill follows the pointer's position, not the distance dragged: pressing at 50
            // and moving to 60 on a width of 200 gives 30 percent.
            float p = float(x / width * 100);
            // Written negated so that NaN, from 0 / 0 on a zero width, also ends at the minimum.
            if (!(p >= minPercentage_))
                p = minPercentage_;
            write(std::min(p, 100.0f), standard);
        });
    }
}

void Unlocker::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !dragStart_)
        return;
    dragStart_.reset();
    if (percentage_ > threshold_) {
        // Disabled first, so no new drag starts while the fill completes. With a duration of 0.5
        // the completion is due at 0.5 seconds and the slide back at 0.7.
        setEnabled(false);
        later(0, [this] { write(100, Animation::easeOut(duration_)); });
        later(duration_, [this] {
            if (completion_)
                completion_();
        });
        later(duration_ + 0.2, [this] { write(minPercentage_, Animation::easeOut(duration_)); });
        return;
    }
    later(0, [this] { write(minPercentage_, Animation::easeOut(Animation::standardDuration)); });
}

#include "moc_Unlocker.cpp"
