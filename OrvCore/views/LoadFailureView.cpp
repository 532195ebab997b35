/*
 * Shows a centred failure message with a retry button under it, and hands each click to the
 * callback given at construction.
 */
#include "OrvCore/views/LoadFailureView.h"

#include "ui-kit/Fibonacci.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Symbols.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QLabel>
#include <QVBoxLayout>

LoadFailureView::LoadFailureView(std::function<void()> retry, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(int(rawValue(Fibonacci::medium)));
    // This stretch and the one after the button share the spare height, which keeps the message
    // and button vertically centred.
    layout->addStretch();

    auto *message = new QLabel(tr("This page could not be loaded."), this);
    message->setFont(typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light,
                                            KerningLevel::narrow));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message);

    // The palette is read once, at construction, and the same colour serves two of the style's
    // arguments.
    const QColor accent = palette().color(QPalette::WindowText);
    retryButton_ = new KitButton(VaroButtonStyle(accent, std::nullopt, std::nullopt, std::nullopt, accent,
                                                 rawValue(Fibonacci::xxxSmall), rawValue(Fibonacci::medium), false,
                                                 false, std::nullopt, std::nullopt, 0, QPointF()),
                                 this);
    retryButton_->setText(tr("Try Again"));
    retryButton_->setFont(typography::kernedFont(TextStyle::body, FontDesign::standard, FontWeight::regular,
                                                 KerningLevel::narrow));
    retryButton_->setLabelPadding(QMarginsF(rawValue(Fibonacci::medium), rawValue(Fibonacci::small),
                                            rawValue(Fibonacci::medium), rawValue(Fibonacci::small)));
    // The callback moves into the connection, which ends with this view. It must not be empty:
    // calling an empty std::function throws std::bad_function_call on the click.
    connect(retryButton_, &QAbstractButton::clicked, this, [retry = std::move(retry)] { retry(); });
    layout->addWidget(retryButton_, 0, Qt::AlignHCenter);
    layout->addStretch();
}

#include "moc_LoadFailureView.cpp"
