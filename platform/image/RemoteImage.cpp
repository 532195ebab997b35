#include "platform/image/RemoteImage.h"

#include "platform/image/RemoteImageLoader.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace imaging {

namespace {

struct Decoded {
    QImage first;
    bool animated = false;
};

Decoded decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const bool animated = reader.supportsAnimation() && reader.imageCount() != 1;
    return {reader.read(), animated};
}

// Where an image of imageSize is drawn in bounds.
QRectF placement(QSizeF imageSize, const QRectF &bounds, RemoteImage::ContentMode mode)
{
    if (mode == RemoteImage::ContentMode::stretch || imageSize.isEmpty())
        return bounds;
    imageSize.scale(bounds.size(), mode == RemoteImage::ContentMode::fit ? Qt::KeepAspectRatio
                                                                        : Qt::KeepAspectRatioByExpanding);
    QRectF target(QPointF(), imageSize);
    target.moveCenter(bounds.center());
    return target;
}

} // namespace

RemoteImage::RemoteImage(QWidget *parent) : RemoteImage(RemoteImageLoader::shared(), parent) {}

RemoteImage::RemoteImage(RemoteImageLoader &loader, QWidget *parent) : QWidget(parent), loader_(loader) {}

RemoteImage::~RemoteImage() = default;

void RemoteImage::setUrl(const QUrl &url)
{
    if (url == url_ && (hasImage() || url.isEmpty()))
        return;
    reset();
    url_ = url;
    if (url.isEmpty())
        return;
    const quint64 generation = generation_;
    loader_.load(url, this, [this, generation](std::optional<QByteArray> bytes) {
        if (!bytes || generation != generation_)
            return;
        auto *watcher = new QFutureWatcher<Decoded>(this);
        connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, generation, data = *bytes] {
            watcher->deleteLater();
            if (generation == generation_)
                {
                const Decoded decoded = watcher->result();
                show(data, decoded.first, decoded.animated);
            }
        });
        watcher->setFuture(QtConcurrent::run(decode, *bytes));
    });
}

void RemoteImage::reset()
{
    ++generation_;
    image_ = QImage();
    movie_.reset();
    movieData_.reset();
    updatePlaceholder();
    update();
}

void RemoteImage::show(const QByteArray &bytes, const QImage &first, bool animated)
{
    if (first.isNull())
        return;   // not an image, or past the allocation limit: the placeholder stays
    image_ = first;
    if (animated) {
        movieData_ = std::make_unique<QBuffer>();
        movieData_->setData(bytes);
        movie_ = std::make_unique<QMovie>(movieData_.get());
        movie_->setCacheMode(purgeable_ ? QMovie::CacheNone : QMovie::CacheAll);
        connect(movie_.get(), &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
        movie_->start();
    }
    updatePlaceholder();
    updateGeometry();
    update();
    Q_EMIT loaded(image_);
}

QImage RemoteImage::currentFrame() const
{
    if (movie_) {
        const QImage frame = movie_->currentImage();
        if (!frame.isNull())
            return frame;
    }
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
    updatePlaceholder();
}

void RemoteImage::setContentMode(ContentMode mode)
{
    mode_ = mode;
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
        return image_.size() / image_.devicePixelRatio();
    return placeholder_ ? placeholder_->sizeHint() : QWidget::sizeHint();
}

void RemoteImage::paintEvent(QPaintEvent *)
{
    const QImage frame = currentFrame();
    if (frame.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.drawImage(placement(frame.size(), rect(), mode_), frame);
}

void RemoteImage::resizeEvent(QResizeEvent *)
{
    if (placeholder_)
        placeholder_->setGeometry(rect());
}

void RemoteImage::updatePlaceholder()
{
    if (placeholder_)
        placeholder_->setVisible(!hasImage());
}

} // namespace imaging
