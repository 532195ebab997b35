/*
 * Moves a sheet over its parent by animating one number, the offset below the fully raised place.
 * Drags and display type changes both go through follow(), which sets the offset's target; each
 * new value calls place(), which turns it into a geometry. A release is snapped to a display type,
 * and a change of type is signalled. bottomSheet() uses that signal to scale the view behind the
 * sheet.
 */
#include "ui-kit/BottomSheetView.h"

#include "ui-kit/BlurView.h"
#include "ui-kit/DragTracker.h"
#include "ui-kit/FadeScaleEffect.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/SheetHandle.h"

#include <QEvent>
#include <QGridLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace Ravkit {

namespace {

// Shared by the sheet's offset and the scale of the view behind it, so both move with the same
// spring.
const Animation sheetSpring = Animation::spring(0.15, 0.86);

} // namespace

BottomSheetView::BottomSheetView(BottomSheetDisplayType displayType, double maxHeight, QWidget *content,
                                 QWidget &parent)
    : QWidget(&parent), displayType_(displayType), maxHeight_(maxHeight), backdrop_(new BlurView(this)),
      offset_(restOffset(displayType, maxHeight))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const double pad = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    auto *handle = new SheetHandle({indicatorSize, cornerRadius, pad});
    // Presses on the handle pass through to the sheet, which the drag tracker watches.
    handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addWidget(content, 1);
    // The backdrop is outside the layout: it has to be stacked under the handle and content here,
    // and resizeEvent sizes it by hand.
    backdrop_->lower();
    parent.installEventFilter(this);
    auto *drag = new DragTracker(minimumDragDistance, this);
    drag->watch(*this);
    connect(drag, &DragTracker::dragged, this, [this](QPointF translation) { follow(translation.y()); });
    connect(drag, &DragTracker::released, this, [this](QPointF, QPointF at) {
        // The release point, not the sheet's top edge, picks the type. It is converted to a
        // distance from the fully raised top, as snap() expects.
        setDisplayType(snap(parentWidget()->mapFromGlobal(at).y() - raisedTop(), maxHeight_));
    });
    connect(&offset_, &AnimatedValue::valueChanged, this, &BottomSheetView::place);
    // The offset starts at its resting value, so the first placement is made here rather than by a
    // change of value.
    place();
}

// With a maxHeight of 600 the offsets are 0 for fullScreen, 240 for halfScreen and 530 for none,
// which leaves minHeight showing.
double BottomSheetView::restOffset(BottomSheetDisplayType type, double maxHeight)
{
    switch (type) {
    case BottomSheetDisplayType::fullScreen:
        return 0;
    case BottomSheetDisplayType::halfScreen:
        return 0.4 * maxHeight;
    case BottomSheetDisplayType::none:
        break;
    }
    return maxHeight - minHeight;
}

BottomSheetDisplayType BottomSheetView::snap(double y, double maxHeight)
{
    // With a maxHeight of 600, a y up to 210 gives fullScreen, up to 510 halfScreen, and anything
    // lower none. A negative y, above the raised top, also gives fullScreen.
    if (y <= 0.35 * maxHeight)
        return BottomSheetDisplayType::fullScreen;
    if (y <= 0.85 * maxHeight)
        return BottomSheetDisplayType::halfScreen;
    return BottomSheetDisplayType::none;
}

void BottomSheetView::setDisplayType(BottomSheetDisplayType type)
{
    const bool changed = type != displayType_;
    displayType_ = type;
    // Runs even when the type is unchanged, so a sheet dragged a little and let go returns to
    // rest. displayType_ must be set first, because follow() measures from it.
    follow(0);
    if (changed)
        Q_EMIT displayTypeChanged(type);
}

// The translation is added to the resting offset, not to the current one, so repeated calls during
// a drag do not add up.
void BottomSheetView::follow(double translation)
{
    // Never above the fully raised place.
    offset_.animate(std::max(restOffset(displayType_, maxHeight_) + translation, 0.0), sheetSpring);
}

double BottomSheetView::raisedTop() const { return parentWidget()->height() - maxHeight_; }

void BottomSheetView::place()
{
    // The height stays maxHeight_, so a lowered sheet runs past the parent's bottom edge. In a
    // parent 800 high with a maxHeight of 600, halfScreen puts the top at 200 + 240 = 440.
    setGeometry(QRectF(0, raisedTop() + offset_.value(), parentWidget()->width(), maxHeight_).toRect());
}

void BottomSheetView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    backdrop_->setGeometry(rect());
    const QPainterPath corners = kit::circularRoundedRect(QRectF(rect()), cornerRadius);
    // The mask depends on the size alone, so moving the sheet does not require a new one.
    setMask(QRegion(corners.toFillPolygon().toPolygon()));
}

bool BottomSheetView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

QWidget *bottomSheet(QWidget *view, BottomSheetDisplayType displayType, double maxHeight, QWidget *content)
{
    auto *stack = new QWidget;
    auto *layout = new QGridLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    auto *sheet = new BottomSheetView(displayType, maxHeight, content, *stack);
    sheet->raise();
    auto scaleFor = [](BottomSheetDisplayType type) { return type == BottomSheetDisplayType::none ? 1.0 : 0.9; };
    FadeScaleEffect::of(*view, 1, 1).setScale(scaleFor(displayType), std::nullopt);
    // With view as the context object, the connection ends when view is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(sheet, &BottomSheetView::displayTypeChanged, view, [view, scaleFor](BottomSheetDisplayType type) {
        FadeScaleEffect::of(*view, 1, 1).setScale(scaleFor(type), sheetSpring);
    });
    return stack;
}

} // namespace Ravkit

#include "moc_BottomSheetView.cpp"
