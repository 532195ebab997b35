/*
 * Owns the media player and turns the view's inputs into calls on it. What a loading player cannot
 * take yet is kept: pendingPosition_ until the media is seekable, pendingPlay_ until it is loaded.
 * One timer reports play state and position to the view, another delays the restart after a
 * failure. The view must outlive this object, and standsAtEnd, play and moveTo need a player to be
 * set, since they don't check for one.
 */
#include "ui-kit/RavPlayerViewCoordinator.h"

#include "platform/runtime/ConsoleLog.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// A time in whole milliseconds, truncated toward zero; nullopt when it is not finite or does not
// fit the player's 64-bit positions.
std::optional<qint64> milliseconds(double seconds)
{
    const double ms = std::trunc(seconds * 1000);
    // The largest qint64 becomes 2^63 as a double, one more than fits, so equality is refused too.
    // 1.2345 s gives 1234 ms.
    if (!std::isfinite(ms) || std::abs(ms) >= double(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(ms);
}

double seconds(qint64 milliseconds)
{
    return double(milliseconds) / 1000;
}

} // namespace

RavPlayerViewCoordinator::RavPlayerViewCoordinator(View &view) : view_(view)
{
    timeObserver_.setInterval(statusIntervalMs);
    connect(&timeObserver_, &QTimer::timeout, this, &RavPlayerViewCoordinator::updateStatus);
    restartTimer_.setSingleShot(true);
    restartTimer_.setInterval(restartDelayMs);
    // The restart replaces the player, so it runs from the timer and not inside the player's own
    // error signal.
    connect(&restartTimer_, &QTimer::timeout, this, [this] { view_.restartPlayer(); });
}

RavPlayerViewCoordinator::~RavPlayerViewCoordinator() = default;

void RavPlayerViewCoordinator::setPlayer(std::unique_ptr<QMediaPlayer> player)
{
    // Dropping the old player ends its observations, its end-of-item one included.
    timeObserver_.stop();
    restartTimer_.stop();
    // A seek or play still waiting was meant for the old player, so callers ask for theirs after
    // this call.
    pendingPosition_.reset();
    pendingPlay_ = false;
    player_ = std::move(player);
    if (!player_)
        return;
    timeObserver_.start();
    connect(player_.get(), &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        // The exchange empties the pending position first, so it is applied only once.
        if (seekable && pendingPosition_)
            player_->setPosition(*std::exchange(pendingPosition_, std::nullopt));
    });
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia && std::exchange(pendingPlay_, false))
            player_->play();
        if (status == QMediaPlayer::EndOfMedia)
            playerItemDidReachEnd();
    });
    connect(player_.get(), &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &message) {
                if (error != QMediaPlayer::NoError)
                    playerFailed(message);
            });
}

void RavPlayerViewCoordinator::setURL(const QUrl &url)
{
    // A restart sets the same URL again and so keeps the count; only a different URL clears it
    // here.
    if (url_ != url)
        restarts_ = 0;
    url_ = url;
}

void RavPlayerViewCoordinator::playerFailed(const QString &message)
{
    consoleLine(QStringLiteral("player failed: ") + message);
    // One failure can be reported more than once (for example by two elements of the stream).
    if (restartTimer_.isActive() || !view_.isPlaying() || restarts_ >= maxRestarts)
        return;
    ++restarts_;
    consoleLine(QStringLiteral("Starting the player again"));
    restartTimer_.start();
}

void RavPlayerViewCoordinator::setAudible(bool audible)
{
    if (!player_)
        return;
    QAudioOutput *audio = player_->audioOutput();
    if (!audible) {
        if (audio) {
            player_->setAudioOutput(nullptr);
            // Cut off before its deferred deletion, so that a late signal from it cannot reach
            // mutingChanged.
            audio->disconnect(this);
            audio->deleteLater(); // it may be announcing the change that led here
        }
        return;
    }
    if (!audio) {
        // As the player's child, the output goes when the player is replaced.
        audio = new QAudioOutput(player_.get());
        connect(audio, &QAudioOutput::mutedChanged, this, &RavPlayerViewCoordinator::mutingChanged);
        connect(audio, &QAudioOutput::volumeChanged, this, &RavPlayerViewCoordinator::mutingChanged);
        player_->setAudioOutput(audio);
    }
    audio->setMuted(false);
    audio->setVolume(1.0f);
}

void RavPlayerViewCoordinator::mutingChanged()
{
    if (!player_ || !player_->audioOutput())
        return;
    const QAudioOutput &audio = *player_->audioOutput();
    view_.writeMuted(audio.isMuted() || audio.volume() == 0);
}

void RavPlayerViewCoordinator::updateStatus()
{
    if (!player_) {
        view_.writePlaying(false);
        return;
    }
    // A play still waiting counts as playing. Otherwise a tick during loading would write false to
    // the view, and its next update pass would pause the video.
    view_.writePlaying(pendingPlay_ || player_->playbackState() == QMediaPlayer::PlayingState);
    view_.writeLastPlayInSeconds(seconds(player_->position()));
}

bool RavPlayerViewCoordinator::standsAtEnd() const
{
    // The position can equal the duration without the end status. The duration must be above 0, or
    // a player with nothing loaded, at 0 of 0, would count as ended.
    return player_->mediaStatus() == QMediaPlayer::EndOfMedia
           || (player_->duration() > 0 && player_->position() == player_->duration());
}

void RavPlayerViewCoordinator::updatePlayback(bool isPlaying, std::optional<double> startAt)
{
    if (isPlaying) {
        if (!player_)
            return;
        if (standsAtEnd()) {
            moveTo(0);
        } else {
            seek(startAt);
        }
        play();
        return;
    }
    seek(startAt);
    if (player_) {
        // Without this, a play asked for during loading would start the video after the pause.
        pendingPlay_ = false;
        player_->pause();
    }
}

void RavPlayerViewCoordinator::play()
{
    if (player_->mediaStatus() == QMediaPlayer::LoadingMedia)
        pendingPlay_ = true;
    else
        player_->play();
}

void RavPlayerViewCoordinator::moveTo(qint64 ms)
{
    // A seek asked for while the video still loads would be lost: it waits until it can seek.
    if (!player_->isSeekable())
        pendingPosition_ = ms;
    else
        player_->setPosition(ms);
}

// Queued, so work runs on a later turn of the event loop, after the view's current update pass.
// With this object as context, Qt drops the call if the coordinator is destroyed first.
template <class F>
void RavPlayerViewCoordinator::post(F &&work)
{
    QMetaObject::invokeMethod(this, std::forward<F>(work), Qt::QueuedConnection);
}

void RavPlayerViewCoordinator::seek(std::optional<double> target)
{
    if (!target)
        return;
    if (player_) {
        if (const auto ms = milliseconds(*target))
            moveTo(*ms);
    }
    // Reset even when the time could not be used, so that later passes don't try it again.
    post([view = &view_] { view->writeStartVideoAtSeconds(0); });
}

void RavPlayerViewCoordinator::seekForward(double by)
{
    if (!player_ || player_->mediaStatus() == QMediaPlayer::NoMedia)
        return;
    const double current = seconds(player_->position());
    const double end = seconds(player_->duration());
    // Jumps only when more than by would remain after landing. In a 60 s video with by = 10, from
    // 35 s it goes to 45, as 45 < 50; from 45 s it stays, as 55 is not.
    if (current + by < end - by) {
        if (const auto ms = milliseconds(current + by))
            moveTo(*ms);
    }
    post([view = &view_] { view->writeForwardInSeconds(0); });
}

void RavPlayerViewCoordinator::seekBack(double by)
{
    if (!player_ || by == 0)
        return;
    // Going back 10 s from 4 s lands on 0.
    const double target = std::max(seconds(player_->position()) - by, 0.0);
    if (const auto ms = milliseconds(target))
        moveTo(*ms);
    post([view = &view_] { view->writeBackInSeconds(0); });
}

void RavPlayerViewCoordinator::playerItemDidReachEnd()
{
    const bool loop = view_.loops();
    consoleLine(QStringLiteral("player reached end. Looping: ")
                + (loop ? QStringLiteral("true") : QStringLiteral("false")));
    if (loop) {
        consoleLine(QStringLiteral("Looping"));
        if (player_) {
            moveTo(0);
            play();
        }
        return;
    }
    consoleLine(QStringLiteral("Not looping"));
    // These writers run no update pass, so the ended player is left as it is.
    view_.writeStartVideoAtSeconds(0);
    view_.writePlaying(false);
}

#include "moc_RavPlayerViewCoordinator.cpp"
