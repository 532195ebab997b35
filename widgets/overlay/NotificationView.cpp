/*
 * Lays out a banner inside a button: an optional icon, two stacked labels and, for an error, a
 * copy button. All of it is built once from the item in the constructor, so a later setItem()
 * changes what a tap or a copy does but not what is drawn.
 */
#include "widgets/overlay/NotificationView.h"

#include "service/account/InterfaceEngine.h"
#include "widgets/overlay/OverlayMetrics.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

NotificationView::NotificationView(const InterfaceEngine &engine, NotificationItem item, QWidget *parent)
    : KitButton(TeraButtonCellStyle(overlay_metrics::bannerCornerRadius), parent), item_(std::move(item))
{
    const ColorSet &colors = engine.colors();
    auto *row = new QHBoxLayout(this);
    const int padding = defaultPadding;
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(defaultSpacing);

    if (item_.iconImage)
        row->addWidget(new SymbolView(*item_.iconImage, rawValue(Fibonacci::large),
                                      item_.accentColor.value_or(colors.hierarchyLow), this));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(defaultSpacing / 2);
    texts->addWidget(form_controls::label(item_.headline, TextStyle::headline, colors.hierarchyHigh, this));
    message_ = form_controls::label(item_.message, TextStyle::subheadline, colors.hierarchyMedium, this);
    message_->setWordWrap(true);
    // Top alignment keeps the first lines in view when the height limit cuts the text. With a line
    // spacing of 17.3 that limit is 35, since 34.6 is rounded up.
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // At most two lines: what follows is cut off.
    message_->setMaximumHeight(int(std::ceil(QFontMetricsF(message_->font()).lineSpacing() * 2)));
    texts->addWidget(message_);
    // The stretch gives the texts the spare width, which pushes the copy button to the far end.
    row->addLayout(texts, 1);

    if (item_.notificationType == NotificationItem::NotificationType::error) {
        copyButton_ = new KitButton(VaroButtonStyle({.accent = colors.hierarchyLow,
                                                     .backgroundColor = QColor(Qt::transparent),
                                                     .borderRadius = rawValue(Fibonacci::xxSmall),
                                                     .cornerRadius = rawValue(Fibonacci::large),
                                                     .shadowEnabled = true,
                                                     .shadowRadius = rawValue(Fibonacci::xSmall),
                                                     .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))}),
                                    this);
        copyButton_->setSymbol(QStringLiteral("doc.on.doc"), typography::pixelSize(TextStyle::headline));
        copyButton_->setLabelPadding(QMarginsF(padding, padding, padding, padding) / 2);
        // The child button handles its own mouse clicks, so copying does not run the tap action as
        // well.
        connect(copyButton_, &QAbstractButton::clicked, this, &NotificationView::copyMessage);
        row->addWidget(copyButton_);
    }

    // The action is looked up at the click, so one brought in by setItem() is the one that runs.
    // An item without an action ignores the tap.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (item_.tapAction)
            item_.tapAction();
    });
}

QSize NotificationView::sizeHint() const
{
    // The content is child widgets in a layout, not the button's own label, so the layout is what
    // knows the size.
    return layout()->sizeHint();
}

void NotificationView::copyMessage() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(item_.message);
}

#include "moc_NotificationView.cpp"
