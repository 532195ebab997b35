/*
 * Shows a picture from the first source that serves: the decoded-picture cache, the file bytes
 * kept from an earlier load, or a new load. refresh() makes that choice and runs again after a new
 * URL, a resize, a finished load or a finished decode, until settledWithoutFile() holds. Load and
 * decode callbacks compare generation_, which reset() raises, so results for an earlier URL are
 * dropped. Work on the pool gets copies and touches no member. display() takes in each result and
 * paintEvent() draws it, through rounded() when corners are cut.
 */
#include "platform/image/RemoteImage.h"

#include "platform/image/DecodedImageCache.h"
#include "platform/image/RemoteImageLoader.h"
#include "platform/runtime/SideWork.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

namespace imaging {

namespace {

// What the worker hands back to decode(); a null first means that decoding failed.
struct Decoded {
    QImage first;
    QSize natural;
    bool animated = false;
};

Qt::AspectRatioMode aspectMode(RemoteImage::ContentMode mode)
{
    switch (mode) {
    case RemoteImage::ContentMode::fit:
        return Qt::KeepAspectRatio;
    case RemoteImage::ContentMode::fill:
        return Qt::KeepAspectRatioByExpanding;
    case RemoteImage::ContentMode::stretch:
        break;
    }
    return Qt::IgnoreAspectRatio;
}

// Decodes bytes for a view of pixelSize: a still picture scaled while it is read to what the content
// mode shows (a filled one cropped to the view), an animation's first frame at its own size.
Decoded decodeFor(const QByteArray &bytes, QSize pixelSize, RemoteImage::ContentMode mode, qreal ratio)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file while reading, which is why the sizes below have
    // to allow for a quarter turn.
    reader.setAutoTransform(true);
    Decoded result;
    // A count of 0 means the format cannot tell, and such a file is played; an animated format
    // holding one frame is a still picture.
    result.animated = reader.supportsAnimation() && reader.imageCount() != 1;
    QSize stored = reader.size();
    // The bit is set for every orientation with a quarter turn. A photo stored as 4000x3000 and
    // turned has the natural size 3000x4000.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    result.natural = turned ? stored.transposed() : stored;
    QSize shown = result.natural;
    if (!result.animated && !pixelSize.isEmpty() && !result.natural.isEmpty()) {
        // A 400x200 picture for a 100x100 view becomes 100x50 with fit, 200x100 with fill and
        // 100x100 with stretch.
        shown = result.natural.scaled(pixelSize, aspectMode(mode));
        // The reader scales before it turns, so it needs the size in the stored orientation.
        reader.setScaledSize(turned ? shown.transposed() : shown);
    }
    QImage image = reader.read();
    if (image.isNull())
        return result;
    // Some formats give no size before decoding; the decoded image is already turned, so its size
    // is taken as it is.
    if (result.natural.isEmpty())
        result.natural = image.size();
    if (!result.animated && mode == RemoteImage::ContentMode::fill && !pixelSize.isEmpty()) {
        // Bounded so that the crop never reaches outside the image. Of a 200x100 image for a
        // 100x100 view, columns 50 to 149 remain.
        QRect crop(QPoint(), pixelSize.boundedTo(image.size()));
        crop.moveCenter(image.rect().center());
        image = image.copy(crop);
    }
    if (!result.animated) {
        // Converted here on the worker to formats that painting can copy directly.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
    }
    result.first = std::move(image);
    return result;
}

// bounds with its top or all corners rounded.
QPainterPath roundedPath(const QRectF &bounds, double radius, RemoteImage::RoundedCorners corners)
{
    QPainterPath path;
    path.addRoundedRect(bounds, radius, radius);
    if (corners == RemoteImage::RoundedCorners::top) {
        // Square again below the top corners.
        QPainterPath lower;
        lower.addRect(bounds.adjusted(0, radius, 0, 0));
        path = path.united(lower);
    }
    return path;
}

// Where an image of imageSize is drawn in bounds.
QRectF placement(QSizeF imageSize, const QRectF &bounds, RemoteImage::ContentMode mode)
{
    if (mode == RemoteImage::ContentMode::stretch || imageSize.isEmpty())
        return bounds;
    // With fill the target overhangs bounds, so both callers set a clip: a 400x200 image in
    // 100x100 gets x from -50 to 150.
    imageSize.scale(bounds.size(), aspectMode(mode));
    QRectF target(QPointF(), imageSize);
    target.moveCenter(bounds.center());
    return target;
}

} // namespace

RemoteImage::RemoteImage(QWidget *parent) : RemoteImage(RemoteImageLoader::shared(), parent) {}

RemoteImage::RemoteImage(RemoteImageLoader &loader, QWidget *parent) : QWidget(parent), loader_(loader) {}

// Defined here because QBuffer and QMovie are only declared in the header, and the unique_ptrs
// need the full types to delete them.
RemoteImage::~RemoteImage() = default;

QSize RemoteImage::decodeSize() const
{
    // A 150x100 view at ratio 1.5 gives 225x150. The result is also empty for a view that has no
    // size yet.
    return keepsFullResolution_ ? QSize() : (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void RemoteImage::setUrl(const QUrl &url)
{
    // The same URL is skipped only while its picture shows; after a failure, or during a load,
    // setting it again starts afresh.
    if (url == url_ && (hasImage() || url.isEmpty()))
        return;
    reset();
    url_ = url;
    refresh();
}

bool RemoteImage::settledWithoutFile()
{
    // showCached() has to come last, since it changes what is shown. A movie settles at any size
    // because its frames are scaled when painted.
    return url_.isEmpty() || failed_ || movie_ || (hasImage() && decodedFor_ == decodeSize()) || showCached();
}

void RemoteImage::refresh()
{
    if (settledWithoutFile())
        return;
    if (bytes_.isEmpty())
        fetchLater_.request();
    else
        decode();
}

bool RemoteImage::showCached()
{
    const QSize target = decodeSize();
    if (target.isEmpty())
        return false; // not sized yet, or kept at full resolution: not shared through the cache
    const DecodedImageCache::Picture cached = DecodedImageCache::shared().find(url_, target, int(mode_));
    if (cached.image.isNull())
        return false;
    // Set before display(), whose loaded signal may lead back into refresh(): the check there must
    // already see the new size.
    decodedFor_ = target;
    display(cached.image, cached.natural, false);
    return true;
}

void RemoteImage::fetch()
{
    if (fetching_)
        return;
    fetching_ = true;
    const quint64 generation = generation_;
    loader_.load(url_, this, [this, generation](std::optional<QByteArray> bytes) {
        // A stale reply must not clear fetching_, which by now belongs to the load for the newer
        // URL.
        if (generation != generation_)
            return;
        fetching_ = false;
        failed_ = !bytes;
        if (bytes) {
            bytes_ = *bytes;
            refresh();
        }
    });
}

void RemoteImage::decode()
{
    // One decode at a time per URL: a resize meanwhile is picked up by the refresh() that ends the
    // callback.
    if (decoding_)
        return;
    decoding_ = true;
    const QSize target = decodeSize();
    const quint64 generation = generation_;
    auto *watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, generation, target] {
        // Comes before the stale check so that a dropped result frees its watcher too; deferred
        // because the watcher is still emitting.
        watcher->deleteLater();
        if (generation != generation_)
            return;
        decoding_ = false;
        const Decoded decoded = watcher->result();
        if (decoded.first.isNull()) {
            failed_ = true; // not an image, or past the allocation limit: the placeholder stays
            return;
        }
        if (!decoded.animated && !target.isEmpty())
            DecodedImageCache::shared().insert(url_, target, int(mode_), {decoded.first, decoded.natural});
        decodedFor_ = target;
        display(decoded.first, decoded.natural, decoded.animated);
        // The view changed size while it decoded: once more for the size it has now.
        refresh();
    });
    // Set after connecting, so that finished cannot be missed.
    watcher->setFuture(QtConcurrent::run(&sidework::pool(), decodeFor, bytes_, target, mode_, devicePixelRatioF()));
}

void RemoteImage::reset()
{
    // Makes the callbacks of any load or decode still under way stale, so the flags below can be
    // cleared at once.
    ++generation_;
    image_ = QImage();
    rounded_ = QImage();
    roundedFor_ = {};
    // Letting go of the future neither waits for nor stops a cut in progress; its result is just
    // not used.
    cutAhead_ = {};
    cutAheadFor_ = {};
    naturalSize_ = QSize();
    bytes_.clear();
    decodedFor_.reset();
    decoding_ = false;
    fetching_ = false;
    failed_ = false;
    // The movie reads from the buffer, so it goes first.
    movie_.reset();
    movieData_.reset();
    // Only now, with image_ and movie_ both gone, does hasImage() report false and the placeholder
    // return.
    updatePlaceholder();
    update();
}

void RemoteImage::display(const QImage &first, QSize natural, bool animated)
{
    image_ = first;
    naturalSize_ = natural;
    if (animated && !movie_) {
        movieData_ = std::make_unique<QBuffer>();
        movieData_->setData(bytes_);
        movie_ = std::make_unique<QMovie>(movieData_.get());
        movie_->setCacheMode(purgeable_ ? QMovie::CacheNone : QMovie::CacheAll);
        connect(movie_.get(), &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
        connect(movie_.get(), &QMovie::frameChanged, this, &RemoteImage::frameChanged);
        movie_->start();
    }
    // Frames of an animation are cut as they are painted instead, since each one needs its own
    // cut.
    if (!animated)
        cutCornersAhead();
    updatePlaceholder();
    updateGeometry();
    update();
    // Emitted last, so that handlers find the image, natural size and placeholder already up to
    // date.
    Q_EMIT loaded(image_);
}

QImage RemoteImage::currentFrame() const
{
    if (movie_) {
        const QImage frame = movie_->currentImage();
        if (!frame.isNull())
            return frame;
    }
    // Also covers a movie that has no frame to give yet: the first frame decoded by the worker
    // stands in.
    return image_;
}

void RemoteImage::setPlaceholder(QWidget *placeholder)
{
    delete placeholder_;
    placeholder_ = placeholder;
    if (placeholder_) {
        placeholder_->setParent(this);
        placeholder_->setGeometry(rect());
    }
    // setParent() hides a widget, so the placeholder has to be shown again when there is no
    // picture.
    updatePlaceholder();
}

void RemoteImage::setContentMode(ContentMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    // The size has not changed, so without this the old decoding would count as current. It stays
    // on screen until the new one arrives.
    decodedFor_.reset();
    refresh();
    update();
}

void RemoteImage::setKeepsFullResolution(bool keeps)
{
    if (keeps == keepsFullResolution_)
        return;
    keepsFullResolution_ = keeps;
    decodedFor_.reset();
    // A picture that came from the cache left no bytes_ behind, so this may load the file.
    refresh();
}

void RemoteImage::setCornerRadius(double radius, RoundedCorners corners)
{
    cornerRadius_ = radius;
    corners_ = corners;
    update();
}

void RemoteImage::setPurgeable(bool purgeable)
{
    purgeable_ = purgeable;
    if (movie_)
        movie_->setCacheMode(purgeable ? QMovie::CacheNone : QMovie::CacheAll);
}

QSize RemoteImage::sizeHint() const
{
    if (hasImage())
        return naturalSize_;
    return placeholder_ ? placeholder_->sizeHint() : QWidget::sizeHint();
}

void RemoteImage::paintEvent(QPaintEvent *)
{
    const QImage frame = currentFrame();
    if (frame.isNull())
        return;
    QPainter painter(this);
    if (cornerRadius_ > 0) {
        painter.drawImage(QPointF(0, 0), rounded(frame));
        return;
    }
    // Scaling happens for animation frames and for a still picture shown while its decoding for a
    // new size is under way.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    // A still picture was decoded for this size: it is copied as it is.
    painter.drawImage(placement(frame.deviceIndependentSize(), rect(), mode_), frame);
}

RemoteImage::Cut RemoteImage::cutFor(const QImage &frame) const
{
    // Copies of an image share the cache key and changed pixels get a new one, so the key stands
    // for the frame's content without comparing pixels.
    return {frame.cacheKey(), size(), devicePixelRatioF(), cornerRadius_, corners_, mode_};
}

// Static and fed only by its arguments, so it can run on the pool as well as inside a paint.
QImage RemoteImage::cutCorners(const QImage &frame, const Cut &cut)
{
    const QRect bounds(QPoint(), cut.size);
    QImage out((QSizeF(cut.size) * cut.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(cut.ratio);
    // A new QImage holds undefined pixels, and those outside the rounded path are not painted
    // below.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(roundedPath(bounds, cut.radius, cut.corners));
    painter.drawImage(placement(frame.deviceIndependentSize(), bounds, cut.mode), frame);
    return out;
}

bool RemoteImage::cornersCut() const
{
    const QImage frame = currentFrame();
    if (cornerRadius_ <= 0 || frame.isNull())
        return false;
    const Cut cut = cutFor(frame);
    // A cleared Cut has radius 0 and cut has more, so an empty cutAhead_ is never taken for a
    // finished one.
    return roundedFor_ == cut || (cutAheadFor_ == cut && cutAhead_.isFinished());
}

void RemoteImage::cutCornersAhead()
{
    if (cornerRadius_ <= 0 || image_.isNull() || size().isEmpty() || cornersCut())
        return;
    // Kept beside the future so that its result is used only if frame, size, ratio and shape still
    // match at paint time.
    cutAheadFor_ = cutFor(image_);
    cutAhead_ = QtConcurrent::run(&sidework::pool(), &RemoteImage::cutCorners, image_, cutAheadFor_);
}

const QImage &RemoteImage::rounded(const QImage &frame)
{
    const Cut cut = cutFor(frame);
    if (roundedFor_ == cut)
        return rounded_;
    // The cut made ahead is taken once done; until then the paint does not wait for it.
    if (cutAheadFor_ == cut && cutAhead_.isFinished()) {
        rounded_ = cutAhead_.result();
    } else {
        // Reached when no cut was started for this shape, as after a new radius, or when it is
        // still running.
        rounded_ = cutCorners(frame, cut);
        ++cornerCutsWhilePainting_;
    }
    roundedFor_ = cut;
    // rounded_ now holds the picture, so the future need not keep it as well.
    cutAhead_ = {};
    cutAheadFor_ = {};
    return rounded_;
}

void RemoteImage::resizeEvent(QResizeEvent *)
{
    if (placeholder_)
        placeholder_->setGeometry(rect());
    // The old decoding stays visible, scaled by paintEvent(), until one for the new size is ready.
    refresh();
}

void RemoteImage::updatePlaceholder()
{
    if (placeholder_)
        placeholder_->setVisible(!hasImage());
}

} // namespace imaging

#include "moc_RemoteImage.cpp"
