/*
 * Builds the scrolling frame that the block and report forms share and gives them the means to
 * fill it. The constructor sets up the close row and an empty column; a derived form then appends
 * to that column with addHeader(), addPrompt() or its own widgets. When the body's layout changes,
 * the event filter makes the form's size hint be asked for again. Both ways of closing go through
 * dismiss(), but just the close button also emits closed().
 */
#include "widgets/moderation/ModerationForm.h"

#include "service/account/InterfaceEngine.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int columnMinWidth = 420;
} // namespace

ModerationForm::ModerationForm(InterfaceEngine &interface, QWidget *parent)
    : QWidget(parent), interface_(interface), body_(new QWidget)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hides the bar only; contents taller than the form still scroll with the wheel.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    // The body has no parent until setWidget() below hands it to the scroll area, which owns it
    // from then on.
    auto *layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);

    const double small = rawValue(Fibonacci::small);
    closeButton_ = new KitButton(form_controls::actionStyle(interface.colors().hierarchyLow), body_);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    closeButton_->setSymbol(QStringLiteral("xmark.circle"), small);
    closeButton_->setLabelPadding(QMarginsF(small, small, small, small));
    connect(closeButton_, &QAbstractButton::clicked, this, [this] {
        dismiss();
        Q_EMIT closed();
    });
    auto *closeRow = new QHBoxLayout;
    closeRow->addWidget(closeButton_);
    closeRow->addStretch(1);
    layout->addLayout(closeRow);

    auto *columnWidget = new QWidget(body_);
    columnWidget->setMinimumWidth(columnMinWidth);
    column_ = new QVBoxLayout(columnWidget);
    column_->setContentsMargins(defaultPadding, 0, defaultPadding, 0);
    column_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(columnWidget);
    // Takes up spare height below the column, so that the form's elements stay at the top.
    layout->addStretch(1);
    scroll->setWidget(body_);
    // The sheet's backdrop shows through (setWidget() fills the body).
    body_->setAutoFillBackground(false);
    body_->installEventFilter(this);
}

// Prompts wrap, so their height depends on the width. The hint therefore takes the body's
// preferred width first and then the height the body needs at that width.
QSize ModerationForm::sizeHint() const
{
    QSize hint = body_->sizeHint();
    if (body_->hasHeightForWidth())
        hint.setHeight(body_->heightForWidth(hint.width()));
    return hint;
}

// Elements added later, as ReportView does after the first choice, reach the form this way. The
// event is only observed and still goes on to the body.
bool ModerationForm::eventFilter(QObject *watched, QEvent *event)
{
    // What the form asks for changes with its body, which the scroll area does not pass on.
    if (watched == body_ && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

// The colours are read when the labels are made, and nothing here updates them afterwards.
void ModerationForm::addHeader(const QString &symbol, const QString &title, const QString &subtitle)
{
    const QColor &low = interface_.colors().hierarchyLow;
    auto *header = new QVBoxLayout;
    header->setContentsMargins(0, defaultPadding, 0, defaultPadding);
    auto *row = new QHBoxLayout;
    row->addWidget(new SymbolView(symbol, typography::pixelSize(TextStyle::title), low, this), 0, Qt::AlignVCenter);
    row->addWidget(form_controls::label(title, TextStyle::largeTitle, low, this), 0, Qt::AlignVCenter);
    row->addStretch(1);
    header->addLayout(row);
    // The text colour of the scheme in force.
    auto *subtitleLabel = form_controls::label(subtitle, TextStyle::headline, interface_.colors().hierarchyHigh, this);
    subtitleLabel->setObjectName(QStringLiteral("subtitle"));
    header->addWidget(subtitleLabel);
    column_->addLayout(header);
}

QWidget *ModerationForm::addPrompt(const QString &text)
{
    auto *prompt = form_controls::label(text, TextStyle::body, interface_.colors().hierarchyLow, this);
    prompt->setWordWrap(true);
    column_->addWidget(prompt);
    return prompt;
}

void ModerationForm::dismiss()
{
    interface_.setModal(nullptr);
}

#include "moc_ModerationForm.cpp"
