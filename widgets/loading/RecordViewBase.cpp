/*
 * Each show method hands its widget to present(), which retires the widget before it and records
 * the new state.
 */
#include "widgets/loading/RecordViewBase.h"

#include "widgets/loading/LoadFailureView.h"
#include "widgets/loading/SkeletonView.h"

#include <QVBoxLayout>

RecordViewBase::RecordViewBase(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void RecordViewBase::showContent(QWidget *content)
{
    present(content, State::content);
}

void RecordViewBase::showSkeleton(QWidget *content, bool shimmering)
{
    auto *skeleton = new SkeletonView(content);
    skeleton->setShimmering(shimmering);
    present(skeleton, State::skeleton);
}

void RecordViewBase::showFailure(std::function<void()> retry)
{
    present(new LoadFailureView(std::move(retry)), State::failure);
}

// Takes ownership of widget, since adding it to the layout makes this container its parent. On the
// first call current_ is null and nothing is retired.
void RecordViewBase::present(QWidget *widget, State state)
{
    if (current_) {
        layout()->removeWidget(current_);
        // The old view may be running the very click that led here.
        current_->hide();
        // The old widget stays alive until control returns to the event loop.
        current_->deleteLater();
    }
    state_ = state;
    current_ = widget;
    layout()->addWidget(widget);
}

#include "moc_RecordViewBase.cpp"
