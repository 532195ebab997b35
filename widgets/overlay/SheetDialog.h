#pragma once

#include <QPointer>
#include <QWidget>

// A sheet over its host: a layer covering the host that dims it and takes every click, with the content
// in the middle on a card with the kit's blurred backdrop. The card is as large as the content asks (its
// height for the card's width), within the host less a margin, and follows the content's layout and the
// host's size. While shown the sheet holds the keyboard: it takes the focus (given back when it closes),
// Tab moves among its own controls only, and shortcuts of what it covers do not fire. A dismissible sheet
// closes on Escape (reporting rejected()); any other closes only through closeSheet(). Closed, it deletes
// itself.
class SheetDialog : public QWidget {
    Q_OBJECT
public:
    SheetDialog(QWidget *content, bool dismissible, QWidget *host);

    // The sheet holding object, or null.
    static SheetDialog *of(const QObject *object);

    QWidget *content() const { return content_; }
    void setContent(QWidget *content);
    bool isDismissible() const { return dismissible_; }
    // The card holding the content, a child of the sheet.
    QWidget *card() const { return card_; }

    // Closes the sheet from the program, without reporting rejected().
    void closeSheet();

public Q_SLOTS:
    // Closes a dismissible sheet, reporting rejected(); any other stays.
    void reject();

Q_SIGNALS:
    void rejected();
    // The sheet closed, either way.
    void finished();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void finish(bool rejected);
    void placeCard();
    // Whether a shortcut owned by object must wait: it lies under the sheet, outside every sheet.
    bool covers(const QObject *object) const;

    QWidget *card_;
    QWidget *backdrop_;
    QWidget *content_ = nullptr;
    QPointer<QWidget> returnFocus_;
    bool dismissible_;
    bool closed_ = false;
};
