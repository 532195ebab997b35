/*
 * Holds a sheet at the bottom of its parent, with two animated values that place() combines:
 * height_ for the mode's resting height and translation_ for the current drag. A release springs
 * translation_ back to 0 and may change the mode, as a tap on the handle does. These gestures go
 * through request(), which calls setMode() and emits modeChanged.
 */
#include "widgets/BottomSheetView.h"

#include "ui-kit/BlurView.h"
#include "ui-kit/DragTracker.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/SheetHandle.h"

#include <QEvent>
#include <QVBoxLayout>

#include <cmath>

namespace Pelmox {

namespace {

Animation sheetSpring()
{
    return Animation::spring(0.2, 0.7);
}

} // namespace

// restingHeight() reads mode_ and the two heights, so those members must be initialised before
// height_.
BottomSheetView::BottomSheetView(BottomSheetMode mode, double maxHeight, double minHeight, QWidget *content,
                                 QWidget &parent)
    : QWidget(&parent), mode_(mode), maxHeight_(maxHeight), minHeight_(minHeight),
      handle_(new SheetHandle({handleSize, cornerRadius, rawValue(Fibonacci::medium)})), backdrop_(new BlurView(this)),
      height_(restingHeight()), translation_(0)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(handle_, 0, Qt::AlignHCenter);
    if (content)
        column->addWidget(content, 1);
    column->addStretch();
    backdrop_->lower();

    // One tracker for the handle and the sheet: a drag that starts on the handle is one drag.
    auto *drag = new DragTracker(minimumDragDistance, this);
    drag->watch(*handle_);
    drag->watch(*this);
    connect(drag, &DragTracker::dragged, this, [this](QPointF translation) { translation_.setValue(translation.y()); });
    connect(drag, &DragTracker::released, this, [this](QPointF translation) {
        translation_.animate(0, sheetSpring());
        if (const auto next = released(mode_, translation.y(), maxHeight_))
            request(*next);
    });
    connect(drag, &DragTracker::tapped, this, [this](QWidget *widget) {
        if (widget == handle_)
            request(tapped(mode_));
    });
    connect(&height_, &AnimatedValue::valueChanged, this, &BottomSheetView::place);
    connect(&translation_, &AnimatedValue::valueChanged, this, &BottomSheetView::place);
    parent.installEventFilter(this);
    place();
}

BottomSheetMode BottomSheetView::tapped(BottomSheetMode mode)
{
    return mode == BottomSheetMode::short_ ? BottomSheetMode::tall
           : mode == BottomSheetMode::tall ? BottomSheetMode::short_
                                           : BottomSheetMode::tall;
}

// The drag must pass an eighth of maxHeight: at 800, a dy of 100 changes nothing and 101 does.
// Only short_ looks at the direction, where a negative dy is upwards.
std::optional<BottomSheetMode> BottomSheetView::released(BottomSheetMode mode, double dy, double maxHeight)
{
    if (std::abs(dy) <= maxHeight / 8)
        return std::nullopt;
    switch (mode) {
    case BottomSheetMode::tall:
        return BottomSheetMode::short_;
    case BottomSheetMode::short_:
        return dy < 0 ? BottomSheetMode::tall : BottomSheetMode::closed;
    case BottomSheetMode::closed:
        // Opened and then moved on from tall: short, whichever way it went.
        return BottomSheetMode::short_;
    }
    return std::nullopt;
}

// Emits nothing, unlike request(), so a caller setting the mode hears no echo of its own change.
void BottomSheetView::setMode(BottomSheetMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    height_.animate(restingHeight(), sheetSpring());
}

void BottomSheetView::request(BottomSheetMode mode)
{
    if (mode == mode_)
        return;
    // The mode is set before the signal goes out, so a receiver that answers with setMode() for
    // the same mode returns at once.
    setMode(mode);
    Q_EMIT modeChanged(mode);
}

// short_ and closed rest at the same height.
double BottomSheetView::restingHeight() const
{
    return mode_ == BottomSheetMode::tall ? maxHeight_ : minHeight_;
}

// A positive translation moves the sheet down without shrinking it: a height of 300 in a parent of
// 900 with a translation of 50 puts the top at 650.
void BottomSheetView::place()
{
    const QWidget *parent = parentWidget();
    const double height = height_.value();
    setGeometry(QRectF(0, parent->height() - height + translation_.value(), parent->width(), height).toRect());
}

bool BottomSheetView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void BottomSheetView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    backdrop_->setGeometry(rect());
    // The mask clips the backdrop and content to the corners as well. It is rebuilt when the size
    // changes, not while a drag only moves the sheet.
    const QPainterPath corners = kit::continuousRoundedRect(QRectF(rect()), cornerRadius);
    setMask(QRegion(corners.toFillPolygon().toPolygon()));
}

} // namespace Pelmox

#include "moc_BottomSheetView.cpp"
