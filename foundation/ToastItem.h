#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// A small card in the middle of the window that informs, asks to confirm, or asks for a line of text.
struct ToastItem {
    // How long an informing toast without manualDismiss stays up.
    static constexpr std::chrono::milliseconds duration{2200};

    QString headline;
    QString message;                  // body text; the placeholder of a text toast's entry
    std::optional<QString> iconImage; // system symbol name
    std::function<void()> manualDismiss;
    std::function<void()> cancelDismiss;
};

class ToastType {
public:
    enum class Kind { toast, text };

    static ToastType toast(ToastItem item) { return ToastType(Kind::toast, std::move(item), {}); }
    static ToastType text(ToastItem item, std::function<void(const QString &)> completion)
    {
        return ToastType(Kind::text, std::move(item), std::move(completion));
    }

    Kind kind() const { return kind_; }
    const ToastItem &item() const { return item_; }
    // Only for text toasts: receives the text typed.
    const std::function<void(const QString &)> &completion() const { return completion_; }

private:
    ToastType(Kind kind, ToastItem item, std::function<void(const QString &)> completion)
        : kind_(kind), item_(std::move(item)), completion_(std::move(completion))
    {
    }

    Kind kind_;
    ToastItem item_;
    std::function<void(const QString &)> completion_;
};
