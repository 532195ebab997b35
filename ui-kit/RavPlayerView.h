#pragma once

#include "ui-kit/RavPlayerViewCoordinator.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <memory>

class QMediaPlayer;
class QVideoFrame;
class VideoSinkThread;

// How a video fills the view.
enum class VideoGravity {
    resizeAspect,     // fit inside, letterboxed
    resizeAspectFill, // fill, cropped
    resize,           // stretched to the view
};

// Plays one video, given by the URL of a local file or a web address (any other scheme plays nothing),
// painting its frames itself so that other widgets can lie on top.
// The caller drives playback through its inputs (play or pause, a start offset, relative seeks,
// mute, loop); every change of an input runs one update pass over the player. The player writes
// back whether it plays and where it stands every quarter second, and whether it is muted. The
// start offset and the relative seeks are one-shot: after use they return to 0 on the next turn
// of the event loop.
class RavPlayerView : public QWidget, private RavPlayerViewCoordinator::View {
    Q_OBJECT
public:
    RavPlayerView(const QUrl &videoURL, double startVideoAtSeconds, bool isPlaying, bool isMuted,
                  QWidget *parent = nullptr);
    ~RavPlayerView() override;

    void setVideoURL(const QUrl &url);
    void setShowsPlaybackControls(bool shows);
    void setVideoGravity(VideoGravity gravity);
    void setMuted(bool muted);
    void setLoop(bool loop);
    void setPlaying(bool playing);
    void setStartVideoAtSeconds(double seconds);
    void setBackInSeconds(double seconds);
    void setForwardInSeconds(double seconds);

    QUrl videoURL() const { return videoURL_; }
    bool showsPlaybackControls() const { return showsPlaybackControls_; }
    VideoGravity videoGravity() const { return videoGravity_; }
    bool isMuted() const { return isMuted_; }
    bool loops() const override { return loop_; }
    bool isPlaying() const override { return isPlaying_; }
    double startVideoAtSeconds() const { return startVideoAtSeconds_; }
    double lastPlayInSeconds() const { return lastPlayInSeconds_; }
    double backInSeconds() const { return backInSeconds_; }
    double forwardInSeconds() const { return forwardInSeconds_; }

    QMediaPlayer *player() const;
    // The latest decoded frame; null before the first.
    QImage currentFrame() const { return frame_; }
    // Where a frame of size lands in the view for the gravity.
    static QRectF frameRect(VideoGravity gravity, QSizeF frame, const QRectF &view);

    static constexpr int controlsHeight = 40;

Q_SIGNALS:
    void playingChanged(bool playing);
    void mutedChanged(bool muted);
    void lastPlayInSecondsChanged(double seconds);
    void startVideoAtSecondsChanged(double seconds);
    void backInSecondsChanged(double seconds);
    void forwardInSecondsChanged(double seconds);
    void frameChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The update pass: brings the player in line with every input.
    void updatePlayer();
    void makePlayer();
    // Makes the player anew and brings it to where the view stood.
    void restartPlayer() override;
    void showFrame(const QVideoFrame &frame);
    void paintControls(QPainter &painter) const;
    QRectF controlsRect() const;

    // Write-backs from the player; they change the state without another update pass.
    void writePlaying(bool playing) override { write(isPlaying_, playing, &RavPlayerView::playingChanged); }
    void writeMuted(bool muted) override { write(isMuted_, muted, &RavPlayerView::mutedChanged); }
    void writeLastPlayInSeconds(double seconds) override;
    void writeStartVideoAtSeconds(double seconds) override
    {
        write(startVideoAtSeconds_, seconds, &RavPlayerView::startVideoAtSecondsChanged);
    }
    void writeBackInSeconds(double seconds) override
    {
        write(backInSeconds_, seconds, &RavPlayerView::backInSecondsChanged);
    }
    void writeForwardInSeconds(double seconds) override
    {
        write(forwardInSeconds_, seconds, &RavPlayerView::forwardInSecondsChanged);
    }
    // Stores value and announces it when it differs.
    template <class T>
    void write(T &field, T value, void (RavPlayerView::*changed)(T))
    {
        if (field == value)
            return;
        field = value;
        update();
        Q_EMIT(this->*changed)(value);
    }

    // Writes an input the player also writes back, and runs the update pass.
    template <class T>
    void request(void (RavPlayerView::*write)(T), T value)
    {
        (this->*write)(value);
        updatePlayer();
    }

    // Stores an input and runs the update pass.
    template <class T>
    void setInput(T &field, T value)
    {
        field = value;
        updatePlayer();
    }

    QUrl videoURL_;
    bool showsPlaybackControls_ = true;
    VideoGravity videoGravity_ = VideoGravity::resizeAspect;
    bool isMuted_;
    bool loop_ = true;
    bool isPlaying_;
    double startVideoAtSeconds_;
    double lastPlayInSeconds_ = 0;
    double backInSeconds_ = 0;
    double forwardInSeconds_ = 0;

    // Before the coordinator, which holds the player: the player goes first.
    std::unique_ptr<VideoSinkThread> sink_;
    std::unique_ptr<RavPlayerViewCoordinator> coordinator_;
    QImage frame_;
};
