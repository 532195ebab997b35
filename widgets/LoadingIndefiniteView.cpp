/*
 * Places a looping animation as a centred child whose rectangle is recomputed from scratch by one
 * method, called on construction, on resize, on a style change and when the animate flag flips.
 * The flag alters the size alone; it does not start or stop the loop.
 */
#include "widgets/LoadingIndefiniteView.h"

#include "widgets/VectorAnimationView.h"

#include <QEvent>
#include <QStyle>

LoadingIndefiniteView::LoadingIndefiniteView(QWidget *parent)
    : QWidget(parent), animation_(new VectorAnimationView("pelmox-icon", animation::LoopMode::loop(), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    placeAnimation();
}

void LoadingIndefiniteView::setAnimate(bool animate)
{
    if (animate_ == animate)
        return;
    animate_ = animate;
    placeAnimation();
}

void LoadingIndefiniteView::resizeEvent(QResizeEvent *)
{
    placeAnimation();
}

void LoadingIndefiniteView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Another style can bring other layout margins, and no resize need follow.
    if (event->type() == QEvent::StyleChange)
        placeAnimation();
}

void LoadingIndefiniteView::placeAnimation()
{
    const QStyle *look = style();
    const QMarginsF margins(look->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this),
                            look->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this),
                            look->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, this),
                            look->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, this));
    const QRectF padded = QRectF(rect()).marginsRemoved(margins);
    const double scale = animate_ ? 1.0 : restingScale;
    // Margins wider than the view would give a negative size, so it is raised to 0 first. At rest,
    // an area of 200 by 100 becomes 170 by 85.
    QRectF scaled(QPointF(0, 0), padded.size().expandedTo(QSizeF(0, 0)) * scale);
    scaled.moveCenter(padded.center());
    animation_->setGeometry(scaled.toRect());
}

#include "moc_LoadingIndefiniteView.cpp"
