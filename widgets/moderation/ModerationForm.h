#pragma once

#include <QWidget>

class InterfaceEngine;
class KitButton;
class QVBoxLayout;

// The frame of the moderation forms: a vertical scroll area without indicators holding the close
// row (a close button at the leading end, which clears the interface's modal) and the form column,
// at least 420 wide, to which a form adds its elements.
class ModerationForm : public QWidget {
    Q_OBJECT
public:
    explicit ModerationForm(InterfaceEngine &interface, QWidget *parent = nullptr);

    KitButton &closeButton() const { return *closeButton_; }

    // The whole form unscrolled, at its preferred width: the scroll area serves only a window too small for it.
    QSize sizeHint() const override;

Q_SIGNALS:
    // The close button was pressed; the modal is already cleared.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    InterfaceEngine &interface() const { return interface_; }
    QVBoxLayout &column() const { return *column_; }
    // The header: a symbol and a title in colour 5 over a subtitle in the text colour.
    void addHeader(const QString &symbol, const QString &title, const QString &subtitle);
    // A prompt in the body style, colour 5.
    QWidget *addPrompt(const QString &text);
    // Closes the form by clearing the interface's modal.
    void dismiss();

private:
    InterfaceEngine &interface_;
    QWidget *body_;
    KitButton *closeButton_;
    QVBoxLayout *column_;
};
