#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// Stops the text caret blinking once the user has neither typed, clicked nor moved the focus for a while: the
// caret then shows steadily until the next of those. Each blink makes the window compose itself anew, which
// an idle window should not do.
class CaretRest : public QObject {
public:
    static constexpr std::chrono::milliseconds defaultRest{5000};

    // Watches the application's input from now until destroyed, which restores the blinking.
    explicit CaretRest(std::chrono::milliseconds rest = defaultRest, QObject *parent = nullptr);
    ~CaretRest() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wake();
    void setFlashTime(int milliseconds);

    const int flashTime_;
    QTimer rest_;
};
