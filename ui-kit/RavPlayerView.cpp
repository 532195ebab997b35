/*
 * Shows a video by painting its frames itself, while the coordinator owns the player and carries
 * out the inputs. A changed input is stored and followed by updatePlayer, which hands URL, sound,
 * play state and seeks to the coordinator in that order. Frames come back from the sink through
 * showFrame into frame_, which paintEvent draws. The coordinator reports play state and position
 * through the write methods, which store and announce a value without starting another pass.
 */
#include "ui-kit/RavPlayerView.h"

#include "platform/http/WebUrl.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/Symbols.h"
#include "ui-kit/VideoSinkThread.h"

#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// Qt picks its multimedia backend once per process; the player is built and tested on GStreamer,
// so it asks for that one unless the environment names another.
void pinMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

constexpr double controlsMargin = 8;
constexpr double symbolSize = 22;

} // namespace

RavPlayerView::RavPlayerView(const QUrl &videoURL, double startVideoAtSeconds, bool isPlaying, bool isMuted,
                             QWidget *parent)
    : QWidget(parent), videoURL_(videoURL), isMuted_(isMuted), isPlaying_(isPlaying),
      startVideoAtSeconds_(startVideoAtSeconds)
{
    // The backend has to be named before the first multimedia object exists, and the sink's is the
    // first.
    pinMediaBackend();
    sink_ = std::make_unique<VideoSinkThread>();
    connect(sink_->sink(), &QVideoSink::videoFrameChanged, this, &RavPlayerView::showFrame);
    // The View base is private, so the conversion has to be made here, inside the class;
    // make_unique could not do it.
    coordinator_ = std::make_unique<RavPlayerViewCoordinator>(static_cast<RavPlayerViewCoordinator::View &>(*this));
    makePlayer();
    updatePlayer();
}

RavPlayerView::~RavPlayerView() = default;

QMediaPlayer *RavPlayerView::player() const
{
    return coordinator_->player();
}

void RavPlayerView::makePlayer()
{
    auto player = std::make_unique<QMediaPlayer>();
    player->setVideoSink(sink_->sink());
    // Only local files and web addresses: other schemes would reach whatever the backend can open.
    if (videoURL_.isLocalFile() || http::isWebURL(videoURL_))
        player->setSource(videoURL_);
    coordinator_->setPlayer(std::move(player));
    // Recorded even when the scheme was refused: updatePlayer compares this URL with the input and
    // would otherwise make a new player on every pass.
    coordinator_->setURL(videoURL_);
}

void RavPlayerView::restartPlayer()
{
    makePlayer();
    updatePlayer();
    // Runs after the update pass, so this position replaces one that the pass asked for. At 12.5 s
    // the new player is sent to 12500 ms; at 0 it simply starts from the beginning.
    if (const double at = lastPlayInSeconds_; at > 0)
        coordinator_->moveTo(qint64(at * 1000));
}

void RavPlayerView::updatePlayer()
{
    if (coordinator_->url() != videoURL_)
        makePlayer();
    update();
    coordinator_->setAudible(!isMuted_);
    // An offset of 0 means that none was asked for, so an ordinary pass leaves the position alone.
    const std::optional<double> startAt = startVideoAtSeconds_ != 0 ? std::optional<double>(startVideoAtSeconds_)
                                                                    : std::nullopt;
    coordinator_->updatePlayback(isPlaying_, startAt);
    if (backInSeconds_ != 0)
        coordinator_->seekBack(backInSeconds_);
    if (forwardInSeconds_ != 0)
        coordinator_->seekForward(forwardInSeconds_);
}

void RavPlayerView::setVideoURL(const QUrl &url)
{
    // Otherwise the old video's last picture would stay until the new one delivers a frame.
    frame_ = {};
    setInput(videoURL_, url);
}

void RavPlayerView::setShowsPlaybackControls(bool shows)
{
    setInput(showsPlaybackControls_, shows);
}
void RavPlayerView::setVideoGravity(VideoGravity gravity)
{
    setInput(videoGravity_, gravity);
}
void RavPlayerView::setLoop(bool loop)
{
    setInput(loop_, loop);
}

void RavPlayerView::setMuted(bool muted)
{
    request(&RavPlayerView::writeMuted, muted);
}
void RavPlayerView::setPlaying(bool playing)
{
    // Asking for the present value emits no signal but still runs the pass, so play on a video
    // standing at its end starts it over.
    request(&RavPlayerView::writePlaying, playing);
}
void RavPlayerView::setStartVideoAtSeconds(double seconds)
{
    request(&RavPlayerView::writeStartVideoAtSeconds, seconds);
}
void RavPlayerView::setBackInSeconds(double seconds)
{
    request(&RavPlayerView::writeBackInSeconds, seconds);
}
void RavPlayerView::setForwardInSeconds(double seconds)
{
    request(&RavPlayerView::writeForwardInSeconds, seconds);
}

void RavPlayerView::writeLastPlayInSeconds(double seconds)
{
    write(lastPlayInSeconds_, seconds, &RavPlayerView::lastPlayInSecondsChanged);
}

void RavPlayerView::showFrame(const QVideoFrame &frame)
{
    // The last good picture stays on screen.
    if (!frame.isValid())
        return;
    frame_ = frame.toImage();
    coordinator_->frameShown();
    update();
    Q_EMIT frameChanged();
}

QRectF RavPlayerView::frameRect(VideoGravity gravity, QSizeF frame, const QRectF &view)
{
    if (gravity == VideoGravity::resize || frame.isEmpty())
        return view;
    // A 1920 x 1080 frame in a 400 x 400 view becomes 400 x 225 with its top at 87.5 when fitted,
    // and about 711 x 400 with its left edge near -156 when filling.
    frame.scale(view.size(),
                gravity == VideoGravity::resizeAspect ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    return {view.center() - QPointF(frame.width(), frame.height()) / 2, frame};
}

QRectF RavPlayerView::controlsRect() const
{
    return QRectF(controlsMargin, height() - controlsHeight - controlsMargin, width() - 2 * controlsMargin,
                  controlsHeight);
}

void RavPlayerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        painter.setClipRect(rect());
        painter.drawImage(frameRect(videoGravity_, frame_.size(), QRectF(rect())), frame_);
        painter.setClipping(false);
    }
    if (showsPlaybackControls_)
        paintControls(painter);
}

void RavPlayerView::paintControls(QPainter &painter) const
{
    const QRectF bar = controlsRect();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(kit::continuousRoundedRect(bar, 12), QColor(0, 0, 0, 140));
    const QRectF button(bar.left() + 4, bar.top(), controlsHeight, controlsHeight);
    symbols::paint(painter, button, isPlaying_ ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), symbolSize,
                   FontWeight::regular, Qt::white);
    const double duration = player() ? double(player()->duration()) / 1000 : 0;
    // The duration is 0 until the player knows it, and the bar then stays empty. At 30 s of 120 s
    // a quarter is filled.
    const double share = duration > 0 ? std::clamp(lastPlayInSeconds_ / duration, 0.0, 1.0) : 0;
    const QRectF track(button.right() + 4, bar.center().y() - 2, bar.right() - button.right() - 20, 4);
    painter.fillPath(kit::circularRoundedRect(track, 2), QColor(255, 255, 255, 90));
    painter.fillPath(kit::circularRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * share, 4)), 2), Qt::white);
}

void RavPlayerView::mousePressEvent(QMouseEvent *event)
{
    if (!showsPlaybackControls_ || event->button() != Qt::LeftButton || !controlsRect().contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QRectF bar = controlsRect();
    // The button takes everything up to its right edge, x = 8 + 4 + 40 = 52, including the gap
    // before it.
    if (event->position().x() < bar.left() + 4 + controlsHeight) {
        setPlaying(!isPlaying_);
    } else if (QMediaPlayer *p = player(); p && p->duration() > 0) {
        const double trackLeft = bar.left() + 8 + controlsHeight;
        // In a view 640 wide the bar ends at 632 and the seek range runs from 56 to 612, so a
        // press at 334 gives 0.5. Presses beyond either end are clamped to the start or the end.
        const double share = std::clamp((event->position().x() - trackLeft) / (bar.right() - 20 - trackLeft), 0.0, 1.0);
        coordinator_->moveTo(qint64(share * double(p->duration())));
    }
}

#include "moc_RavPlayerView.cpp"
