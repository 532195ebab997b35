/*
 * Shows an rlottie animation in a widget. A timer moves the playhead one frame per tick and asks
 * for a repaint, and painting renders into a cached image only when the frame or the pixel size
 * has changed. The wish to play is kept apart from the running timer, so hiding the view halts the
 * timer and showing it again goes on from the same frame.
 */
#include "platform/animation/AnimationPlayerView.h"

#include <QFile>
#include <QPainter>

#include <rlottie.h>

#include <cmath>

namespace animation {

AnimationPlayerView::AnimationPlayerView(QWidget *parent) : QWidget(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &AnimationPlayerView::step);
}

// Defined here because the unique_ptr needs the complete rlottie::Animation, which the header only
// forward-declares.
AnimationPlayerView::~AnimationPlayerView() = default;

bool AnimationPlayerView::load(const QString &name)
{
    stop();
    animation_.reset();
    // Without this, frame 0 of the new animation could match the cached frame 0 of the old one and
    // the old picture would be drawn.
    renderedFrame_.reset();
    update();
    // A plain name only: nothing outside the bundled folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    QFile file(QLatin1String(resourceFolder) + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // No resource folder: image assets the file names are not read from disk.
    animation_ = rlottie::Animation::loadFromData(file.readAll().toStdString(), name.toStdString(), "", false);
    // resume() divides by the frame rate, so an animation without a positive one counts as not
    // loaded.
    if (animation_ && (animation_->totalFrame() == 0 || animation_->frameRate() <= 0))
        animation_.reset();
    playhead_ = Playhead(frameCount(), mode_);
    updateGeometry();
    return isLoaded();
}

void AnimationPlayerView::setLoopMode(LoopMode mode)
{
    mode_ = mode;
    // Goes back to the first frame; a running timer keeps running.
    playhead_ = Playhead(frameCount(), mode_);
    update();
}

void AnimationPlayerView::play()
{
    if (!animation_)
        return;
    if (playhead_.isFinished())
        playhead_.rewind();
    playing_ = true;
    resume();
}

void AnimationPlayerView::resume()
{
    // At 60 frames per second the interval is 16.67 ms, rounded to 17. The minimum of 1 avoids a
    // zero interval, which would fire on every pass of the event loop.
    if (playing_ && isVisible() && !timer_.isActive())
        timer_.start(std::max(1, int(std::lround(1000.0 / frameRate()))));
}

void AnimationPlayerView::stop()
{
    playing_ = false;
    timer_.stop();
}

void AnimationPlayerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    resume();
}

void AnimationPlayerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // playing_ stays set, so that showEvent can resume.
    timer_.stop();
}

int AnimationPlayerView::frameCount() const
{
    return animation_ ? int(animation_->totalFrame()) : 0;
}

double AnimationPlayerView::frameRate() const
{
    return animation_ ? animation_->frameRate() : 0;
}

QSize AnimationPlayerView::animationSize() const
{
    if (!animation_)
        return {};
    size_t width = 0, height = 0;
    animation_->size(width, height);
    return {int(width), int(height)};
}

QSize AnimationPlayerView::sizeHint() const
{
    return animation_ ? animationSize() : QWidget::sizeHint();
}

void AnimationPlayerView::step()
{
    playhead_.advance();
    update();
    if (playhead_.isFinished()) {
        // Stops before the signal, so that a slot may call play() again without having it
        // cancelled here.
        stop();
        Q_EMIT finished();
    }
}

QRect AnimationPlayerView::placement() const
{
    QSize size = animationSize();
    // A 200x100 animation in a 300x300 view becomes 300x150.
    size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(rect().center());
    return target;
}

void AnimationPlayerView::paintEvent(QPaintEvent *)
{
    if (!animation_)
        return;
    const QRect target = placement();
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Renders in device pixels: a 100x50 target at ratio 2 gets a 200x100 image, and
    // setDevicePixelRatio below makes it draw at 100x50 again.
    const QSize pixels = target.size() * ratio;
    if (renderedFrame_ != playhead_.frame() || rendered_.size() != pixels) {
        rendered_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered_.fill(Qt::transparent);
        rlottie::Surface surface(reinterpret_cast<uint32_t *>(rendered_.bits()), size_t(pixels.width()),
                                 size_t(pixels.height()), size_t(rendered_.bytesPerLine()));
        animation_->renderSync(size_t(playhead_.frame()), surface);
        rendered_.setDevicePixelRatio(ratio);
        renderedFrame_ = playhead_.frame();
    }
    QPainter(this).drawImage(target.topLeft(), rendered_);
}

} // namespace animation

#include "moc_AnimationPlayerView.cpp"
