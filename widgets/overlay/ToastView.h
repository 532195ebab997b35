#pragma once

#include "foundation/ToastItem.h"

#include <QWidget>

#include <functional>
#include <vector>

class InterfaceEngine;
class KitButton;
class QHBoxLayout;
class QLineEdit;

// The content of the toast card: a header with the icon and headline, a divider, the message or a
// one-line text entry, and the buttons the toast's actions call for. It never clears the toast
// itself: its buttons call the actions of the toast's creator. Only one button carries the
// Ctrl+Return shortcut: the confirming one, else Cancel.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(const InterfaceEngine &engine, ToastType type, QWidget *parent = nullptr);

    const ToastType &type() const { return type_; }
    // Takes the actions of a toast that looks the same, keeping what was typed.
    void setType(ToastType type) { type_ = std::move(type); }
    // What was typed into a text toast's entry.
    QString text() const;
    // Null unless the toast is a text toast.
    QLineEdit *textEntry() const { return entry_; }
    // Left to right.
    const std::vector<KitButton *> &buttons() const { return buttons_; }

private:
    KitButton *addButton(const InterfaceEngine &engine, const QString &title, void (ToastView::*action)() const);
    void cancel() const;
    void dismiss() const;
    void confirm() const;

    ToastType type_;
    QLineEdit *entry_ = nullptr;
    QHBoxLayout *bar_;
    std::vector<KitButton *> buttons_;
};
