/*
 * Ties a tappable caption and a slider to a value kept elsewhere, reached through the binding's
 * functions. Moving the slider writes the value, tapping the caption resets it, and refresh reads
 * text and value back. The last value passed in either direction is remembered, so the same one is
 * not written twice. Neither writing nor resetting calls refresh here, so the caption changes only
 * when the owner of the value does so.
 */
#include "features/editing/SliderRow.h"

#include "ui-kit/AppPalette.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double sliderBottomPadding = 8;

// The colour is asked for at every paint, so after a change of scheme applyScheme need only
// request a repaint.
VaroSlider::Layer filled(std::function<QColor()> colour)
{
    return [colour = std::move(colour)](QPainter &painter, const QRectF &rect) { painter.fillRect(rect, colour()); };
}

} // namespace

ResetLabel::ResetLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFont(typography::kernedFont(typography::systemFont(TextStyle::body, FontDesign::standard), FontWeight::regular,
                                   KerningLevel::narrow));
}

void ResetLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label does not count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

SliderRow::SliderRow(Range range, Binding binding, QWidget *parent)
    : QWidget(parent), binding_(std::move(binding)), label_(new ResetLabel(this)),
      slider_(new VaroSlider(Qt::AlignLeft | Qt::AlignVCenter, range.min, range.max,
                             filled([] { return app_palette::blueAccent().resolved(shownScheme()); }),
                             filled([] { return BlurView::tint(shownScheme()); }), rawValue(Fibonacci::small), this))
{
    slider_->setFixedHeight(int(sliderHeight));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label_);
    column->addWidget(slider_);
    column->addSpacing(int(sliderBottomPadding));

    // The slider reports again on release: the value in force is not written again.
    connect(slider_, &VaroSlider::changed, this, [this](double value) {
        if (binding_.write && value != written_) {
            // Remembered before the write, so a refresh set off by the write has the last word.
            written_ = value;
            binding_.write(value);
        }
    });
    connect(label_, &ResetLabel::tapped, this, [this] {
        if (binding_.reset)
            binding_.reset();
    });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &SliderRow::applyScheme);
    applyScheme();
    refresh();
}

void SliderRow::refresh()
{
    // The text and read functions are called without a test and must be supplied; write and reset
    // may be empty.
    label_->setText(binding_.text());
    const double value = binding_.read();
    slider_->setPercentage(value);
    written_ = value;
}

void SliderRow::applyScheme()
{
    setTextColour(*label_, app_palette::hierarchyLow().resolved(shownScheme()));
    slider_->update();
}

#include "moc_SliderRow.cpp"
