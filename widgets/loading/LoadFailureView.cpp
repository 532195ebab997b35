/*
 * Builds a centred message and button between two stretches, and keeps the button's colours in
 * step with the palette. The label draws in the palette's text colour by itself, but a button
 * style holds fixed colours, so retryStyle() runs in the constructor and again from changeEvent()
 * whenever the palette changes. A click runs the retry function the owner handed in.
 */
#include "widgets/loading/LoadFailureView.h"

#include "ui-kit/Fibonacci.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Symbols.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// An outline and a label in the palette's text colour.
VaroButtonStyle retryStyle(const QPalette &palette)
{
    // The colour is copied out of the palette here, so a style already made does not follow a
    // later palette change.
    const QColor accent = palette.color(QPalette::WindowText);
    return VaroButtonStyle({.accent = accent,
                            .borderColor = accent,
                            .borderRadius = rawValue(Fibonacci::xxxSmall),
                            .cornerRadius = rawValue(Fibonacci::medium)});
}

} // namespace

LoadFailureView::LoadFailureView(std::function<void()> retry, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(int(rawValue(Fibonacci::medium)));
    layout->addStretch();

    auto *message = new QLabel(tr("This page could not be loaded."), this);
    message->setFont(
        typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message);

    retryButton_ = new KitButton(retryStyle(palette()), this);
    retryButton_->setText(tr("Try Again"));
    retryButton_->setFont(
        typography::kernedFont(TextStyle::body, FontDesign::standard, FontWeight::regular, KerningLevel::narrow));
    retryButton_->setLabelPadding(QMarginsF(rawValue(Fibonacci::medium), rawValue(Fibonacci::small),
                                            rawValue(Fibonacci::medium), rawValue(Fibonacci::small)));
    // retry must hold a callable, as an empty std::function throws when it is called.
    connect(retryButton_, &QAbstractButton::clicked, this, [retry = std::move(retry)] { retry(); });
    layout->addWidget(retryButton_, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void LoadFailureView::changeEvent(QEvent *event)
{
    // The base class handles the event first. retryButton_ is null until the constructor creates
    // the button, so a palette change before that is passed over.
    QWidget::changeEvent(event);
    // A view made before it is placed learns its colours when it is.
    if (event->type() == QEvent::PaletteChange && retryButton_)
        retryButton_->setButtonStyle(retryStyle(palette()));
}

#include "moc_LoadFailureView.cpp"
