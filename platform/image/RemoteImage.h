#pragma once

#include "platform/runtime/CoalescedCall.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QBuffer;
class QMovie;

namespace imaging {

class RemoteImageLoader;

// A picture loaded from an http or https URL. Until it has loaded, and when it cannot load, the
// placeholder widget (if any) fills the view. Animated images play. A still picture is decoded off the
// main thread at the view's pixel size (device pixel ratio included) in its content mode, so painting
// copies it unscaled, and kept in the shared decoded-picture cache: a view made again for a picture
// shown before at that size draws it at once. Rounded corners are cut once per picture and size: for a
// still picture on the pool as soon as it shows, so that its first paint, once that is done, only copies
// it. Decoding keeps Qt's image allocation limit.
class RemoteImage : public QWidget {
    Q_OBJECT

public:
    enum class ContentMode {
        stretch, // the whole image fills the view, aspect ratio ignored
        fit,     // the whole image, aspect ratio kept, centred
        fill,    // the view covered, aspect ratio kept, the image cropped at the edges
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

    // Which corners setCornerRadius rounds.
    enum class RoundedCorners { all, top };
    // Rounds the corners of the drawn picture (and of nothing else: the placeholder is the caller's).
    void setCornerRadius(double radius, RoundedCorners corners = RoundedCorners::all);

    // Keeps the picture at the file's own size instead of decoding it for the view (for a view that
    // hands the picture on, e.g. to share it).
    void setKeepsFullResolution(bool keeps);

    // A purgeable animation keeps no frame cache: frames are decoded again when needed.
    void setPurgeable(bool purgeable);
    bool isPurgeable() const { return purgeable_; }

    bool hasImage() const { return !currentFrame().isNull(); }
    // Whether the shown frame with its corners cut is at hand for the view's size and shape, so that a paint
    // only copies it.
    bool cornersCut() const;
    // How many times a paint cut the corners itself, the picture cut ahead not being at hand.
    int cornerCutsWhilePainting() const { return cornerCutsWhilePainting_; }
    // The frame shown now, as decoded for the view; null before the image has loaded.
    QImage currentFrame() const;
    // The picture's own size in pixels; empty before it has loaded.
    QSize naturalSize() const { return naturalSize_; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // A picture arrived: the first one, or its decoding for a new size (an animation's first frame).
    void loaded(const QImage &image);
    // An animation moved on to its next frame (currentFrame() shows it).
    void frameChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reset();
    // The size the picture is decoded for: the view's size in device pixels, or empty for the file's
    // own size.
    QSize decodeSize() const;
    // Shows the cached decoding for the current size; false when there is none.
    bool showCached();
    // Whether what is shown needs no file: no picture to show, the one for the view's size, or (shown now)
    // its decoding from the cache.
    bool settledWithoutFile();
    // Brings what is shown in line with the URL and the view's size, from the cache, the kept file
    // or a new load. The file is asked for on a later turn: a view laid out on this one, as a card made in
    // a grid is, then finds its picture in the cache at its laid-out size without reading the file.
    void refresh();
    void fetch();
    void decode();
    void display(const QImage &first, QSize natural, bool animated);
    void updatePlaceholder();
    // What a picture with cut corners is made from: the frame, the view's size and pixel ratio, its shape and
    // content mode.
    struct Cut {
        qint64 frame = 0;
        QSize size;
        qreal ratio = 0;
        double radius = 0;
        RoundedCorners corners = RoundedCorners::all;
        ContentMode mode = ContentMode::stretch;
        bool operator==(const Cut &) const = default;
    };
    Cut cutFor(const QImage &frame) const;
    // frame placed in a view as cut describes and clipped to its rounded corners, at the view's pixel size.
    static QImage cutCorners(const QImage &frame, const Cut &cut);
    // Starts cutting the corners of the still picture shown on the pool.
    void cutCornersAhead();
    // frame with its corners cut, made here unless it is at hand, so that painting copies it.
    const QImage &rounded(const QImage &frame);

    RemoteImageLoader &loader_;
    QUrl url_;
    quint64 generation_ = 0; // tells a stale load from the current one
    QImage image_;
    QSize naturalSize_;
    QByteArray bytes_;                // the file, kept to decode again at another size
    std::optional<QSize> decodedFor_; // the size image_ was decoded for; none when it must be decoded again
    bool decoding_ = false;
    bool fetching_ = false;
    bool failed_ = false; // the URL gave no picture: nothing is tried again until it changes
    std::unique_ptr<QBuffer> movieData_;
    std::unique_ptr<QMovie> movie_;
    QPointer<QWidget> placeholder_;
    ContentMode mode_ = ContentMode::stretch;
    bool purgeable_ = false;
    bool keepsFullResolution_ = false;
    double cornerRadius_ = 0;
    RoundedCorners corners_ = RoundedCorners::all;
    QImage rounded_;
    Cut roundedFor_; // what rounded_ was made from
    QFuture<QImage> cutAhead_;
    Cut cutAheadFor_; // what cutAhead_ is made from
    int cornerCutsWhilePainting_ = 0;
    CoalescedCall fetchLater_{this, [this] {
                                  if (!settledWithoutFile() && bytes_.isEmpty())
                                      fetch();
                              }};
};

} // namespace imaging
