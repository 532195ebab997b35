/*
 * Stacks a wrapped, centred message over a sign-in button. The button's click goes straight to the
 * network's showSignIn, so the view keeps no sign-in state and does not react to the result
 * itself.
 */
#include "features/account/SignInPromptView.h"

#include "features/account/AccountStyles.h"
#include "features/account/MainMenuButton.h"

#include "session/Network.h"

#include "ui-kit/GlobalLayout.h"

#include <QLabel>
#include <QVBoxLayout>

SignInPromptView::SignInPromptView(Network &network, QWidget *parent)
    : QWidget(parent), signIn_(MainMenuButton::signIn())
{
    auto *message = new QLabel(tr("You must be logged in to view this page."));
    message->setFont(account_style::menuFont());
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    account_style::followScheme(*message, app_palette::hierarchyMedium());
    connect(signIn_, &QAbstractButton::clicked, &network, &Network::showSignIn);

    auto *column = new QVBoxLayout(this);
    // Equal stretches above and below hold the message and button at mid-height, however tall the
    // view is.
    column->setSpacing(defaultPadding);
    column->addStretch(1);
    column->addWidget(message);
    column->addWidget(signIn_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

#include "moc_SignInPromptView.cpp"
