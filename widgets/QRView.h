#pragma once

#include <QImage>
#include <QWidget>

class QMenu;
class ShareEngine;

// A QR code of a text in the accent colour (the palette's highlight) on transparency, drawn sharp and
// fitted. Its context menu saves the code as a JPEG into a folder the user picks, or shares it.
class QRView : public QWidget {
    Q_OBJECT
public:
    QRView(QString string, ShareEngine &engine, QWidget *parent = nullptr);

    const QString &string() const { return string_; }
    // The code as drawn now; made once per text and accent. Null when the text cannot be encoded.
    QImage codeImage() const;

    // The context menu: "Download Image", "Share Image". The caller owns it.
    QMenu *createContextMenu(QWidget *parent = nullptr);
    // Asks for a folder; saving happens once the user chose one.
    void downloadImage();
    void shareImage();

    QSize sizeHint() const override { return {220, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor accent() const;

    QString string_;
    ShareEngine &engine_;
    mutable QImage code_;
    mutable QColor codeAccent_;
    QImage shown_; // the code at the size drawn
    qint64 shownKey_ = 0;
};
