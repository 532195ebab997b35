#pragma once

#include "widgets/moderation/ModerationForm.h"

#include <functional>

// The confirmation of blocking a user: who is blocked, what blocking does, and the Block button.
// Block hands true to the completion, the close button false; either closes the form.
class BlockView : public ModerationForm {
    Q_OBJECT
public:
    BlockView(InterfaceEngine &interface, const QString &userName, std::function<void(bool)> completion,
              QWidget *parent = nullptr);

    KitButton &blockButton() const { return *blockButton_; }

private:
    KitButton *blockButton_;
};
