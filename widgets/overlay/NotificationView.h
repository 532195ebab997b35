#pragma once

#include "foundation/NotificationItem.h"
#include "ui-kit/KitButton.h"

class InterfaceEngine;
class QLabel;

// One notification as a banner: its icon, the headline over the message (at most two lines) and, for
// an error, a button that copies the message to the clipboard. The whole banner is a button that runs
// the item's tap action. It only draws; the root overlay places and dismisses it.
class NotificationView : public KitButton {
    Q_OBJECT
public:
    NotificationView(const InterfaceEngine &engine, NotificationItem item, QWidget *parent = nullptr);

    const NotificationItem &item() const { return item_; }
    // Takes the tap action of an item that looks the same.
    void setItem(NotificationItem item) { item_ = std::move(item); }
    // Null unless the item is an error.
    KitButton *copyButton() const { return copyButton_; }
    QLabel &messageLabel() const { return *message_; }

    QSize sizeHint() const override;

private:
    void copyMessage() const;

    NotificationItem item_;
    QLabel *message_;
    KitButton *copyButton_ = nullptr;
};
