/*
 * Runs a push button whose look, margins, hit area and press animation come from a style object it
 * clones and owns. The pressed and released signals feed pressChanged(), which moves an amount
 * between 0 and 1; each new amount schedules a repaint, and paintEvent() hands the style a
 * snapshot of the state with a callback to paintLabel(). The style's reach becomes the contents
 * margins, so painting and hit testing share the area given by bodyRect().
 */
#include "ui-kit/KitButton.h"

#include "ui-kit/BlurView.h"
#include "ui-kit/Symbols.h"
#include "ui-kit/TemplateArt.h"

#include <QPainter>

#include <cmath>

namespace {

// labelSize() and paintLabel() must use the same gap, or the label would sit off centre.
constexpr double symbolSpacing = 6;

} // namespace

KitButton::KitButton(const KitButtonStyle &style, QWidget *parent) : QAbstractButton(parent)
{
    // The style draws the body. A button's Button background role would turn the text role of every child without
    // a role of its own to ButtonText, so that labels laid out inside lost the WindowText colour they were given.
    setBackgroundRole(QPalette::Window);
    // style_ is null until this call, and the methods that read it don't check.
    setButtonStyle(style);
    connect(this, &QAbstractButton::pressed, this, &KitButton::pressChanged);
    connect(this, &QAbstractButton::released, this, &KitButton::pressChanged);
    connect(&pressAmount_, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, qOverload<>(&QWidget::update));
}

void KitButton::setButtonStyle(const KitButtonStyle &style)
{
    style_ = style.clone();
    // Needed even when the button isn't touched: it puts the new style's label colour into the
    // palette.
    pressChanged();
    updateMargins();
    update();
}

void KitButton::setSymbol(const QString &name, double pixelSize, FontWeight weight)
{
    symbol_ = name;
    symbolSize_ = pixelSize;
    symbolWeight_ = weight;
    symbolIsArt_ = false;
    updateGeometry();
    update();
}

void KitButton::setArt(const QString &name, double pixelSize)
{
    setSymbol(name, pixelSize);
    // Must follow setSymbol(), which clears the flag. The repaint requested there runs later and
    // already sees the new value.
    symbolIsArt_ = true;
}

void KitButton::setLabelPadding(const QMarginsF &padding)
{
    padding_ = padding;
    updateGeometry();
    update();
}

QMarginsF KitButton::labelPadding() const
{
    return style_->labelPadding().value_or(padding_);
}

QRectF KitButton::bodyRect() const
{
    return QRectF(contentsRect());
}

void KitButton::pressChanged()
{
    const bool down = isDown();
    QPalette pal = palette();
    // The colour is applied before the early return below, so a style change takes effect while
    // the pressed flag stays the same.
    if (const auto color = style_->foreground(down)) {
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            pal.setColor(role, *color);
        setPalette(pal);
    }
    // Without this check, a call that leaves the flag unchanged would set off the animation again.
    if (down == wasDown_)
        return;
    wasDown_ = down;
    const double target = down ? 1 : 0;
    if (const auto animation = style_->pressAnimation())
        pressAmount_.animate(target, *animation);
    else
        pressAmount_.setValue(target);
    update();
}

void KitButton::updateMargins()
{
    // Contents margins are whole pixels, so the reach is rounded up: 12.3 reserves 13 on each
    // side.
    const int reach = int(std::ceil(style_->reach(QSizeF(size()))));
    setContentsMargins(reach, reach, reach, reach);
    updateGeometry();
}

void KitButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // A style's reach may depend on the size, so the margins are worked out again on each resize.
    updateMargins();
}

// Symbol and text stand side by side: a 16 pixel symbol with text 40 wide and 18 high gives 16 + 6
// + 40 = 62 by 18. With neither, the size is zero.
QSizeF KitButton::labelSize() const
{
    const QFontMetricsF metrics(font());
    double width = 0, height = 0;
    if (!symbol_.isEmpty()) {
        width = symbolSize_;
        height = symbolSize_;
    }
    if (!text().isEmpty()) {
        width += (symbol_.isEmpty() ? 0 : symbolSpacing) + metrics.horizontalAdvance(text());
        height = std::max(height, metrics.height());
    }
    return {width, height};
}

QSize KitButton::sizeHint() const
{
    const QSizeF label = labelSize();
    const QMarginsF padding = labelPadding();
    const QSizeF body(label.width() + padding.left() + padding.right(),
                      label.height() + padding.top() + padding.bottom());
    const double reach = std::ceil(style_->reach(body));
    // A 62 by 18 label with padding of 10 at the sides and 6 above and below makes an 82 by 30
    // body; a reach of 5 makes the hint 92 by 40. The minimum hint brings in the needs of a layout
    // inside the button.
    return QSizeF(body.width() + 2 * reach, body.height() + 2 * reach).toSize().expandedTo(minimumSizeHint());
}

void KitButton::paintLabel(QPainter &painter, const QRectF &rect, const std::optional<QColor> &foreground) const
{
    const QColor color = foreground.value_or(palette().color(QPalette::ButtonText));
    const QSizeF size = labelSize();
    const QRectF inner = rect.marginsRemoved(labelPadding());
    // Symbol and text are centred as one group: in an inner width of 100 starting at 0, a 62 wide
    // label starts at 19, and after a 16 pixel symbol the text starts at 41.
    double x = inner.center().x() - size.width() / 2;
    if (!symbol_.isEmpty()) {
        const QRectF symbolRect(x, inner.center().y() - symbolSize_ / 2, symbolSize_, symbolSize_);
        if (symbolIsArt_)
            painter.drawImage(symbolRect.topLeft(), template_art::image(symbol_, symbolRect.size(),
                                                                        painter.device()->devicePixelRatioF(), color));
        else
            symbols::paint(painter, symbolRect, symbol_, symbolSize_, symbolWeight_, color);
        x += symbolSize_ + symbolSpacing;
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(color);
        painter.drawText(QRectF(x, inner.top(), inner.right() - x, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }
}

void KitButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool down = isDown();
    const QRectF body = bodyRect();
    // The values are matched to the members of ButtonPaintState by position, so their order must
    // follow that declaration. The blurred backdrop is made only when the style asks for it;
    // otherwise it is a null image.
    const ButtonPaintState state{body,
                                 down,
                                 pressAmount_.value(),
                                 ColorSchemeProvider::shared().scheme(),
                                 devicePixelRatioF(),
                                 labelSize(),
                                 palette().color(QPalette::ButtonText),
                                 style_->blursBackground() ? BlurView::blurred(*this, body.toRect()) : QImage()};
    // The style chooses the painter and rectangle, so it can send the label to an offscreen layer
    // instead of the widget.
    style_->paint(painter, state, [this](QPainter &p, const QRectF &rect, const std::optional<QColor> &color) {
        paintLabel(p, rect, color);
    });
}

// QAbstractButton also asks this while the mouse moves with the button held, so leaving the shape
// shows the button released and coming back presses it again.
bool KitButton::hitButton(const QPoint &pos) const
{
    return style_->hitShape(bodyRect()).contains(QPointF(pos));
}

#include "moc_KitButton.cpp"
