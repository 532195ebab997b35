/*
 * Builds a toast's card once, in the constructor, from the kind of toast and the callbacks it
 * carries: these decide between message and entry, and which buttons exist. A click then goes
 * through cancel(), dismiss() or confirm() to the callbacks held in type_ at that moment.
 * Replacing type_ therefore changes what the buttons do, but not the texts, the icon or the set of
 * buttons.
 */
#include "widgets/overlay/ToastView.h"

#include "service/account/InterfaceEngine.h"
#include "widgets/overlay/DividerView.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/VaroButtonStyle.h"
#include "ui-kit/VaroTextFieldStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Without this QLabel would guess the format, and a toast's text that looks like markup would
    // be rendered instead of shown as written.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

} // namespace

ToastView::ToastView(const InterfaceEngine &engine, ToastType type, QWidget *parent)
    : QWidget(parent), type_(std::move(type))
{
    const ColorSet &colors = engine.colors();
    // Read from the member, since the parameter has been moved from by now.
    const ToastItem &item = type_.item();
    auto *stack = new QVBoxLayout(this);
    const int padding = defaultPadding;
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(defaultSpacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(defaultSpacing);
    if (item.iconImage)
        header->addWidget(new SymbolView(*item.iconImage, 18, colors.hierarchyLow, this));
    header->addWidget(
        label(item.headline,
              typography::kernedFont(TextStyle::title3, FontDesign::standard, FontWeight::light, KerningLevel::narrow),
              colors.hierarchyLow, this),
        1);
    stack->addLayout(header);
    stack->addWidget(new DividerView(engine, this));

    if (type_.kind() == ToastType::Kind::toast) {
        auto *message = label(item.message,
                              typography::kernedFont(typography::systemFont(TextStyle::headline, FontDesign::standard),
                                                     FontWeight::regular, KerningLevel::narrow),
                              colors.hierarchyMedium, this);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        message->setContentsMargins(0, 0, 0, padding);
        // The stretch gives the message the spare height, which keeps the buttons at the bottom;
        // the entry is one line high, so its branch adds an empty stretch instead.
        stack->addWidget(message, 1);
    } else {
        entry_ = new QLineEdit(this);
        entry_->setPlaceholderText(item.message);
        VaroTextFieldStyle{TextStyle::title3, FontWeight::regular, colors.hierarchyHigh}.apply(*entry_);
        // Read after the style is applied, so that only the placeholder's colour is changed on top
        // of it.
        QPalette pal = entry_->palette();
        pal.setColor(QPalette::PlaceholderText, colors.hierarchyLow);
        entry_->setPalette(pal);
        stack->addWidget(entry_);
        stack->addStretch(1);
    }

    // Must exist before the first addButton(), which puts its button here.
    bar_ = new QHBoxLayout;
    bar_->setSpacing(defaultSpacing);
    stack->addLayout(bar_);

    // A text toast with cancelDismiss gets Cancel and Confirm; without it, a single Dismiss that
    // still hands over the typed text. A plain toast with only manualDismiss gets Dismiss, and one
    // with neither callback gets no button.
    const QString dismissTitle = item.cancelDismiss ? tr("Confirm") : tr("Dismiss");
    KitButton *cancel = nullptr;
    KitButton *confirming = nullptr;
    if (item.cancelDismiss)
        cancel = addButton(engine, tr("Cancel"), &ToastView::cancel);
    if (type_.kind() == ToastType::Kind::text)
        confirming = addButton(engine, dismissTitle, &ToastView::confirm);
    else if (item.manualDismiss)
        confirming = addButton(engine, dismissTitle, &ToastView::dismiss);
    // Set once the button has its title, because QAbstractButton::setText() replaces the shortcut.
    // With no buttons both pointers are null and this is skipped.
    if (KitButton *shortcut = confirming ? confirming : cancel)
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
}

QString ToastView::text() const
{
    return entry_ ? entry_->text() : QString();
}

// Appends to the bar and to buttons_ alike, so the order of the calls is the order from left to
// right.
KitButton *ToastView::addButton(const InterfaceEngine &engine, const QString &title, void (ToastView::*action)() const)
{
    const ColorSet &colors = engine.colors();
    auto *button = new KitButton(VaroButtonStyle({.accent = colors.hierarchyHigh,
                                                  .pressedAccent = colors.hierarchyLow,
                                                  .backgroundColor = colors.bgOn,
                                                  .pressedBackground = colors.bgOff,
                                                  .borderRadius = rawValue(Fibonacci::xxSmall),
                                                  .cornerRadius = rawValue(Fibonacci::medium),
                                                  .shadowEnabled = true,
                                                  .shadowRadius = rawValue(Fibonacci::xSmall),
                                                  .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))}),
                                 this);
    button->setText(title);
    button->setFont(
        typography::kernedFont(TextStyle::title3, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    // Halved as a double to keep an odd value's fraction: a defaultPadding of 15 gives 7.5 above
    // and below the title and 15 at its sides.
    const double padding = defaultPadding / 2.0;
    button->setLabelPadding(QMarginsF(2 * padding, padding, 2 * padding, padding));
    // The actions are read when clicked: setType() may have replaced them.
    connect(button, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
    // Each button sits centred in its share of the bar.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    row->addStretch(1);
    // Equal stretch for each row: two buttons get half the bar each, a single one all of it.
    bar_->addLayout(row, 1);
    buttons_.push_back(button);
    return button;
}

void ToastView::cancel() const
{
    // Checked again at the click, as setType() may have brought a toast without this callback
    // after the button was made.
    if (type_.item().cancelDismiss)
        type_.item().cancelDismiss();
}

void ToastView::dismiss() const
{
    if (type_.item().manualDismiss)
        type_.item().manualDismiss();
}

// Wired only for text toasts. The completion gets the text before dismiss() runs, since
// manualDismiss may take the toast away; either callback may be unset.
void ToastView::confirm() const
{
    if (type_.completion())
        type_.completion()(text());
    dismiss();
}

#include "moc_ToastView.cpp"
