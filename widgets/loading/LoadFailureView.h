#pragma once

#include <QWidget>

#include <functional>

class KitButton;

// What a page shows when its record could not be loaded: a short message and a button that tries
// again, both in the text colour of the palette it has where it is placed.
class LoadFailureView : public QWidget {
    Q_OBJECT
public:
    explicit LoadFailureView(std::function<void()> retry, QWidget *parent = nullptr);

    KitButton &retryButton() const { return *retryButton_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    KitButton *retryButton_ = nullptr;
};
