#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

class QMenu;
class ShareEngine;

namespace imaging {
class RemoteImage;
class RemoteImageLoader;
} // namespace imaging

// One remote image, fitted, with continuous corners. Once it has loaded, its context menu shares the
// downloaded picture or prints its address; before that, or when it cannot load, there is no menu.
class ShareImageView : public QWidget {
    Q_OBJECT
public:
    // An absent or non-http(s) URL loads nothing.
    ShareImageView(const QUrl &url, ShareEngine &engine, QWidget *parent = nullptr);
    // Images from loader.
    ShareImageView(const QUrl &url, ShareEngine &engine, imaging::RemoteImageLoader &loader, QWidget *parent = nullptr);

    const QUrl &url() const { return url_; }
    // Null until the download succeeded.
    const QImage &image() const { return image_; }

    // "Share", "Print URL"; null while there is no image. The caller owns it.
    QMenu *createContextMenu(QWidget *parent = nullptr);
    void shareImage();
    // The address and a line break on standard output.
    void printURL() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void loaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setUp();
    // The picture fills the fitted rectangle, so the corners round the picture, not the view.
    void placeImage();

    QUrl url_;
    ShareEngine &engine_;
    imaging::RemoteImage *remote_;
    QImage image_;
};
