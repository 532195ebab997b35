/*
 * Fills the moderation form with the question whether to block a user and reports the answer
 * through one completion. Header, prompt and button go into the base's column from top to bottom,
 * in the order they are added.
 */
#include "widgets/moderation/BlockView.h"

#include "service/account/InterfaceEngine.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"

#include <QVBoxLayout>

BlockView::BlockView(InterfaceEngine &interface, const QString &userName, std::function<void(bool)> completion,
                     QWidget *parent)
    : ModerationForm(interface, parent)
{
    addHeader(QStringLiteral("hand.raised"), tr("Block"), userName);
    addPrompt(tr("Do you want to block %1?").arg(userName));

    const ColorSet &colors = interface.colors();
    blockButton_ = new KitButton(form_controls::actionStyle(colors.error, colors.accent), this);
    blockButton_->setObjectName(QStringLiteral("blockButton"));
    blockButton_->setText(tr("Block %1").arg(userName));
    blockButton_->setFont(
        typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    blockButton_->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    blockButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column().addWidget(blockButton_);

    // dismiss() clears the modal without emitting closed(), so a confirmed block is not followed
    // by a false from the connection below. closed() comes from the close button's handler in
    // ModerationForm.
    connect(blockButton_, &QAbstractButton::clicked, this, [this, completion] {
        if (completion)
            completion(true);
        dismiss();
    });
    connect(this, &ModerationForm::closed, this, [completion] {
        if (completion)
            completion(false);
    });
}

#include "moc_BlockView.cpp"
