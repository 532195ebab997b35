/*
 * Lays out a pin's texts and optional button as child widgets in the constructor and draws the
 * bubble behind them in paintEvent(). The two agree through pointerHeight: the layout keeps that
 * much extra room at the bottom, and the painter puts the pointer there. A click on the button
 * leaves as the buttonClicked() signal.
 */
#include "platform/map/PinCallout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace geo {

namespace {
constexpr double cornerRadius = 8;
constexpr int maximumTextWidth = 260;
} // namespace

PinCallout::PinCallout(const Pin &pin, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    // The bottom margin is 6 + 8 = 14 pixels, which keeps texts and button clear of the pointer.
    row->setContentsMargins(10, 6, 6, 6 + pointerHeight);
    row->setSpacing(8);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    const auto addLine = [texts](const QString &text, bool bold) {
        auto *label = new QLabel(text);
        // Keeps a title that contains markup from being rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setMaximumWidth(maximumTextWidth);
        QFont font = label->font();
        font.setBold(bold);
        label->setFont(font);
        // The bubble is always light, whatever the application's palette.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(30, 30, 30));
        label->setPalette(palette);
        texts->addWidget(label);
    };
    addLine(pin.title, true);
    if (!pin.subtitle.isEmpty())
        addLine(pin.subtitle, false);
    row->addLayout(texts);

    if (pin.calloutButton) {
        auto *button = new QToolButton;
        button->setIcon(pin.calloutButton->icon);
        button->setIconSize(QSize(22, 22));
        button->setFixedSize(30, 30);
        button->setAutoRaise(true);
        button->setAccessibleName(pin.calloutButton->accessibleName);
        button->setToolTip(pin.calloutButton->accessibleName);
        connect(button, &QToolButton::clicked, this, &PinCallout::buttonClicked);
        row->addWidget(button);
    }
    adjustSize();
}

void PinCallout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In a widget 50 pixels high the bubble ends at 41.5 and the pointer at 49.5; the half pixels
    // keep the 1-pixel outline inside the widget.
    const QRectF bubble = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - pointerHeight);
    QPainterPath path;
    path.addRoundedRect(bubble, cornerRadius, cornerRadius);
    QPainterPath pointer;
    const double middle = width() / 2.0;
    pointer.moveTo(middle - pointerHeight, bubble.bottom() - 1);
    pointer.lineTo(middle, height() - 0.5);
    pointer.lineTo(middle + pointerHeight, bubble.bottom() - 1);
    pointer.closeSubpath();
    painter.setPen(QPen(QColor(0, 0, 0, 50), 1.0));
    painter.setBrush(QColor(255, 255, 255, 245));
    // As one path the two shapes share an outline, and the translucent fill is not laid twice
    // where they overlap by a pixel.
    painter.drawPath(path.united(pointer));
}

} // namespace geo

#include "moc_PinCallout.cpp"
