#pragma once

// Kept for press and release callbacks on any widget; nothing in the program uses it yet.

#include <QObject>

#include <functional>

class QWidget;

// Press and release callbacks on any widget, alongside its own handling: every press and every
// pointer move while pressed calls onPress; the release calls onRelease once.
class PressActions : public QObject {
    Q_OBJECT
public:
    PressActions(std::function<void()> onPress, std::function<void()> onRelease, QObject *parent = nullptr);

    static void apply(QWidget &widget, std::function<void()> onPress, std::function<void()> onRelease);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> onPress_;
    std::function<void()> onRelease_;
    bool pressed_ = false;
};
