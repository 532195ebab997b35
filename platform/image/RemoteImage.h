#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QBuffer;
class QMovie;

namespace imaging {

class RemoteImageLoader;

// A picture loaded from an http or https URL. Until it has loaded, and when it cannot load, the
// placeholder widget (if any) fills the view. Animated images play. Decoding runs off the main thread
// and keeps Qt's image allocation limit.
class RemoteImage : public QWidget {
    Q_OBJECT

public:
    enum class ContentMode {
        stretch,   // the whole image fills the view, aspect ratio ignored
        fit,       // the whole image, aspect ratio kept, centred
        fill,      // the view covered, aspect ratio kept, the image cropped at the edges
    };

    explicit RemoteImage(QWidget *parent = nullptr);
    explicit RemoteImage(RemoteImageLoader &loader, QWidget *parent = nullptr);
    ~RemoteImage() override;

    // An empty URL shows only the placeholder; another scheme than http or https is refused the same way.
    void setUrl(const QUrl &url);
    QUrl url() const { return url_; }

    // Takes ownership; replaces an earlier placeholder.
    void setPlaceholder(QWidget *placeholder);
    QWidget *placeholder() const { return placeholder_; }

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return mode_; }

    // A purgeable animation keeps no frame cache: frames are decoded again when needed.
    void setPurgeable(bool purgeable);
    bool isPurgeable() const { return purgeable_; }

    bool hasImage() const { return !currentFrame().isNull(); }
    // The frame shown now; null before the image has loaded.
    QImage currentFrame() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The picture arrived (the first frame of an animation).
    void loaded(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reset();
    void show(const QByteArray &bytes, const QImage &first, bool animated);
    void updatePlaceholder();

    RemoteImageLoader &loader_;
    QUrl url_;
    quint64 generation_ = 0;   // tells a stale load from the current one
    QImage image_;
    std::unique_ptr<QBuffer> movieData_;
    std::unique_ptr<QMovie> movie_;
    QPointer<QWidget> placeholder_;
    ContentMode mode_ = ContentMode::stretch;
    bool purgeable_ = false;
};

} // namespace imaging
