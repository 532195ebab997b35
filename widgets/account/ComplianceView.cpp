/*
 * Shows a terms or privacy document with a panel for accepting, declining or opening its web
 * version. The record is read through a binding, and a placeholder stands in while there is none.
 * Each change notice from the network object leads to refresh(), which hands a differing record to
 * the optional view that builds its content through content() and panel(). Accepting sends the
 * request and asks to be dismissed at once; the answer is handled by an Acceptance that does not
 * depend on the view.
 */
#include "widgets/account/ComplianceView.h"

#include "platform/http/WebUrl.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/PDFKitView.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

constexpr int panelMaxHeight = 180;

// A URL from the service that may be opened; empty for any other text.
QUrl webURL(const std::string &text)
{
    // Strict parsing keeps malformed text from being repaired into some other address.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return http::isWebURL(url) ? url : QUrl();
}

} // namespace

ComplianceView::ComplianceView(Mode mode, Binding compliance, OrvAuthCore &network, UserRefresh refreshUser,
                               InterfaceEngine &interface, QWidget *parent)
    : QWidget(parent), mode_(mode), compliance_(std::move(compliance)), network_(network),
      refreshUser_(std::move(refreshUser)), interface_(interface)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::optional<ComplianceResponse> record = compliance_();
    // Must be set before the optional view is made, because content() and panel() read it to tell
    // a real record from the placeholder.
    showingRecord_ = record.has_value();
    document_ = new OptionalView<ComplianceResponse>(
        ComplianceResponse::skeleton(), record, [this](const ComplianceResponse &r) { return content(r); }, this);
    layout->addWidget(document_);
    // Change notices come before the change.
    connect(&network, &OrvAuthCore::changed, this, &ComplianceView::refresh, Qt::QueuedConnection);
}

ComplianceView::Binding ComplianceView::documentOf(OrvAuthCore &network, Mode mode)
{
    // The binding is copied into pending requests and may outlive the network object, so it holds
    // a weak pointer and reports no record once that is gone.
    return [weak = QPointer<OrvAuthCore>(&network), mode]() -> std::optional<ComplianceResponse> {
        if (!weak)
            return std::nullopt;
        return mode == Mode::terms ? weak->terms() : weak->privacy();
    };
}

void ComplianceView::refresh()
{
    std::optional<ComplianceResponse> record = compliance_();
    // Notices also come for unrelated changes; an equal record keeps the present widgets instead
    // of rebuilding them.
    if (record == document_->value())
        return;
    showingRecord_ = record.has_value();
    // Without a record the panel built next is the placeholder's, which does not set these
    // pointers, so they are cleared here rather than left on widgets of the old content.
    if (!showingRecord_) {
        acceptButton_ = nullptr;
        menu_ = nullptr;
    }
    document_->setValue(std::move(record));
}

QWidget *ComplianceView::content(const ComplianceResponse &record)
{
    auto *content = new QWidget;
    auto *layout = new QGridLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // The placeholder never fetches its sample document.
    layout->addWidget(new PDFKitView(showingRecord_ ? webURL(record.pdfURL) : QUrl(), content), 0, 0);
    // Shares the grid cell with the document, so the panel lies over its lower edge instead of
    // taking space from it.
    layout->addWidget(panel(record, content), 0, 0, Qt::AlignBottom);
    return content;
}

QWidget *ComplianceView::panel(const ComplianceResponse &record, QWidget *parent)
{
    const ColorSet &colors = interface_.colors();
    const QString title = QString::fromStdString(record.title);

    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("compliancePanel"));
    panel->setMaximumHeight(panelMaxHeight);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *stack = new QGridLayout(panel);
    stack->setContentsMargins(0, 0, 0, 0);
    // Created before the texts and buttons and put in the same cell, so it lies behind them.
    stack->addWidget(new BlurView(panel), 0, 0);
    auto *column = new QVBoxLayout;
    stack->addLayout(column, 0, 0);

    auto *header = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    texts->addWidget(form_controls::label(title, TextStyle::title3, colors.hierarchyHigh, panel));
    texts->addWidget(form_controls::label(tr("Effective %1").arg(QString::fromStdString(record.effectiveDate)),
                                          TextStyle::body, colors.hierarchyLow, panel));
    header->addLayout(texts);
    header->addStretch(1);

    QColor menuAccent = colors.hierarchyLow;
    menuAccent.setAlphaF(0.28f);
    auto *menuButton = new KitButton(form_controls::actionStyle(menuAccent), panel);
    menuButton->setObjectName(QStringLiteral("documentMenuButton"));
    menuButton->setSymbol(QStringLiteral("ellipsis.circle.fill"), typography::pixelSize(TextStyle::title3));
    const double large = rawValue(Fibonacci::large);
    menuButton->setLabelPadding(QMarginsF(large, large, large, large));
    auto *menu = new QMenu(menuButton);
    const QColor itemColor = colors.hierarchyHigh;
    menu->addAction(form_controls::symbolIcon(QStringLiteral("checkmark.circle"), itemColor),
                    tr("Accept %1").arg(title), this, &ComplianceView::accept);
    menu->addAction(form_controls::symbolIcon(QStringLiteral("circle.slash"), itemColor), tr("Decline %1").arg(title),
                    this, &ComplianceView::decline);
    menu->addSeparator();
    QAction *web = menu->addAction(form_controls::symbolIcon(QStringLiteral("globe"), itemColor),
                                   tr("View web version"), this, &ComplianceView::showWebVersion);
    // The item is disabled when the record has no address that may be opened.
    web->setEnabled(!webURL(record.webURL).isEmpty());
    // popup() returns at once, unlike exec(), so no nested event loop runs while the menu is open.
    // With the menu as context, the connection ends when the menu is destroyed.
    connect(menuButton, &QAbstractButton::clicked, menu,
            [menuButton, menu] { menu->popup(menuButton->mapToGlobal(menuButton->rect().bottomLeft())); });
    header->addWidget(menuButton, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *acceptButton = new KitButton(form_controls::actionStyle(colors.accent), panel);
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    acceptButton->setText(tr("Accept %1").arg(title));
    acceptButton->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    acceptButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(acceptButton, &QAbstractButton::clicked, this, &ComplianceView::accept);
    column->addWidget(acceptButton);
    column->addSpacing(int(rawValue(Fibonacci::medium)));

    // These pointers refer to the controls of a real record; the placeholder's are not exposed
    // through them.
    if (showingRecord_) {
        acceptButton_ = acceptButton;
        menu_ = menu;
    }
    return panel;
}

void ComplianceView::accept()
{
    // Copied into the callback, with all it needs to finish, since the view may be gone when the
    // answer arrives.
    Acceptance acceptance{&network_, &interface_, compliance_, refreshUser_};
    auto finish = [acceptance](bool success) { acceptance.finish(success); };
    if (mode_ == Mode::privacy)
        network_.acceptPrivacy(finish);
    else
        network_.acceptTerms(finish);
    // Does not wait for the answer; success or failure is told later by a notification.
    Q_EMIT dismissRequested();
}

// Nothing is sent to the service: declining just closes the view and leaves the record as it is.
void ComplianceView::decline()
{
    Q_EMIT dismissRequested();
}

void ComplianceView::showWebVersion()
{
    // Reads and checks the record again, as it may have changed since the menu was built. Without
    // a usable address the view stays open.
    const std::optional<ComplianceResponse> record = compliance_();
    const QUrl url = record ? webURL(record->webURL) : QUrl();
    if (url.isEmpty())
        return;
    interface_.showWebPage(url);
    Q_EMIT dismissRequested();
}

// Runs when the service has answered. Without a network object or a record it does nothing;
// without an interface it skips the notice but still refreshes the user.
void ComplianceView::Acceptance::finish(bool success) const
{
    const std::optional<ComplianceResponse> record = compliance();
    if (!network || !record)
        return;
    const QString title = QString::fromStdString(record->title);
    if (interface && success)
        interface->notify({title,
                           tr("Thank you for accepting."),
                           QStringLiteral("checkmark.circle"),
                           interface->colors().accent,
                           NotificationItem::NotificationType::notification,
                           {}});
    else if (interface)
        interface->notify({title,
                           tr("Your acceptance could not be recorded. You will be asked again."),
                           QStringLiteral("exclamationmark.triangle.fill"),
                           interface->colors().warning,
                           NotificationItem::NotificationType::warning,
                           {}});

    // Reached after a failure too, so the user data is fetched again whatever the answer was.
    // Without a token there is nothing to fetch with, and an error is reported instead.
    const std::optional<QString> token = network->token();
    if (!token) {
        network->handleNetworkError(tr("Could not authenticate user."), OrvDebugLevel::production);
        return;
    }
    // The refresh finishes later still, so its error handler holds the network object weakly and
    // drops the error if it is gone.
    refreshUser(*token, [weak = network](const RequestError &error) {
        if (weak)
            weak->handleNetworkError(error.description, OrvDebugLevel::publicBeta);
    });
}

#include "moc_ComplianceView.cpp"
