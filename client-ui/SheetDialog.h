#pragma once

#include <QDialog>

// A sheet over the window: window-modal, its content on the kit's blurred backdrop. A dismissible sheet
// closes on Escape or its window's close button (reporting rejected()); any other closes only through
// close().
class SheetDialog : public QDialog {
    Q_OBJECT
public:
    SheetDialog(QWidget *content, bool dismissible, QWidget *parent);

    QWidget *content() const { return content_; }
    void setContent(QWidget *content);
    bool isDismissible() const { return dismissible_; }

    // Closes the sheet from the program, without reporting rejected().
    void closeSheet();

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *backdrop_;
    QWidget *content_ = nullptr;
    bool dismissible_;
    bool closing_ = false;
};
