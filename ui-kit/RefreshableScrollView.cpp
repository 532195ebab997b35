/*
 * Turns dragging and wheel movement past the top into a refresh request. Both sources only record
 * how far they pull, then call evaluate(), which compares the larger pull with the threshold and
 * steps the state from waiting to primed to loading. finishRefresh() closes the cycle. State
 * changes go through setState(), so the indicator and the signal stay in step with state_.
 */
#include "ui-kit/RefreshableScrollView.h"

#include "platform/runtime/MainThread.h"

#include <QPointer>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QVBoxLayout>
#include <QWheelEvent>

RefreshableScrollView::RefreshableScrollView(bool showsIndicators, OnRefresh onRefresh, QWidget *indicator,
                                             QWidget *content, QWidget *parent)
    : QScrollArea(parent), onRefresh_(std::move(onRefresh)), indicator_(indicator), spacer_(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(showsIndicators ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget;
    column->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only a wheel pull gives the spacer height, which pushes the indicator and the content down;
    // in a drag the scroller's overshoot moves the content itself.
    spacer_->setFixedHeight(0);
    layout->addWidget(spacer_);
    layout->addWidget(indicator_);
    layout->addWidget(content);
    layout->addStretch();
    indicator_->hide();
    setWidget(column);
    viewport()->setAutoFillBackground(false);

    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    wheelRelease_.setSingleShot(true);
    wheelRelease_.setInterval(wheelReleaseMs);
    // Springing back to 0 sends values through valueChanged and so through evaluate(); a primed
    // wheel pull therefore starts its refresh on the way down.
    connect(&wheelRelease_, &QTimer::timeout, this, [this] { wheelPull_.animate(0, Animation::spring(0.3, 1)); });
    connect(&wheelPull_, &AnimatedValue::valueChanged, this, [this](double value) {
        spacer_->setFixedHeight(int(value));
        evaluate();
    });
}

bool RefreshableScrollView::atTop() const
{
    return verticalScrollBar()->value() == verticalScrollBar()->minimum();
}

bool RefreshableScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Scroll) {
        // Pulled down past the top, the scroller overshoots upwards.
        dragPull_ = std::max(0.0, -static_cast<QScrollEvent *>(event)->overshootDistance().y());
        evaluate();
    }
    return QScrollArea::viewportEvent(event);
}

void RefreshableScrollView::wheelEvent(QWheelEvent *event)
{
    const double degrees = event->angleDelta().y() / 8.0;
    const double points = event->pixelDelta().isNull() ? degrees * wheelPointsPerDegree : event->pixelDelta().y();
    // While a wheel pull is open, turns in both directions change it, so turning down closes the
    // pull before the content scrolls. A common notch of 120 units is 15 degrees, or 37.5 points;
    // two notches in quick succession give 75, past the threshold of 68.
    if (wheelPull_.value() > 0 || (points > 0 && atTop())) {
        wheelPull_.setValue(std::max(0.0, wheelPull_.value() + points));
        wheelRelease_.start();
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

void RefreshableScrollView::evaluate()
{
    // A pull of exactly the threshold changes nothing, and while loading no pull has an effect, so
    // one refresh runs at a time.
    const double pulled = pull();
    if (pulled > threshold && state_ == RefreshState::waiting) {
        setState(RefreshState::primed);
    } else if (pulled < threshold && state_ == RefreshState::primed) {
        setState(RefreshState::loading);
        // The completion may come from any thread and more than once: it acts on the main thread,
        // only on this refresh, and not at all once the view is gone.
        const int refresh = ++refreshCount_;
        QPointer<RefreshableScrollView> self(this);
        onRefresh_([self, refresh] {
            mainthread::run([self, refresh] {
                if (self)
                    self->finishRefresh(refresh);
            });
        });
    }
}

void RefreshableScrollView::finishRefresh(int refresh)
{
    // A late completion of refresh 1 that arrives while refresh 2 loads carries the wrong number
    // and is ignored.
    if (state_ == RefreshState::loading && refresh == refreshCount_)
        setState(RefreshState::waiting);
}

void RefreshableScrollView::setState(RefreshState state)
{
    state_ = state;
    indicator_->setVisible(state != RefreshState::waiting);
    Q_EMIT stateChanged(state);
}

#include "moc_RefreshableScrollView.cpp"
