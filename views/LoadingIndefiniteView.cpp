/*
 * Keeps an animation centred in the view inside a padding, at full size while animate_ is set and
 * scaled by restingScale otherwise. The constructor, resizes and changes of the flag go through
 * placeAnimation().
 */
#include "views/LoadingIndefiniteView.h"

#include "views/VectorAnimationView.h"
#include "ui-kit/GlobalLayout.h"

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

void LoadingIndefiniteView::resizeEvent(QResizeEvent *) { placeAnimation(); }

void LoadingIndefiniteView::placeAnimation()
{
    const QRectF padded = QRectF(rect()).adjusted(defaultPadding, defaultPadding,
                                                  -defaultPadding, -defaultPadding);
    const double scale = animate_ ? 1.0 : restingScale;
    // A view smaller than its padding would give a negative size, so it is held at zero.
    QRectF scaled(QPointF(0, 0), padded.size().expandedTo(QSizeF(0, 0)) * scale);
    scaled.moveCenter(padded.center());
    animation_->setGeometry(scaled.toRect());
}

#include "moc_LoadingIndefiniteView.cpp"
