#pragma once

#include "platform/animation/LoopMode.h"
#include "platform/animation/Playhead.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace rlottie {
class Animation;
}

namespace animation {

// Plays a vector animation (a JSON animation file bundled with the application) at its own frame rate,
// scaled to fit the view with its aspect ratio kept and centred. Playback advances only while the view is
// shown: hidden (or under a hidden ancestor) it pauses and costs nothing. Only the application's resources under
// resourceFolder are read; an unknown name leaves the view empty.
class AnimationPlayerView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *resourceFolder = ":/animations/";

    explicit AnimationPlayerView(QWidget *parent = nullptr);
    ~AnimationPlayerView() override;

    // Loads resourceFolder + name + ".json"; false when there is no such animation. Stops playback.
    bool load(const QString &name);
    bool isLoaded() const { return bool(animation_); }

    void setLoopMode(LoopMode mode);
    LoopMode loopMode() const { return mode_; }

    void play();
    void stop();
    // Playing, though paused while hidden.
    bool isPlaying() const { return playing_; }

    int frameCount() const;
    double frameRate() const;
    int currentFrame() const { return playhead_.frame(); }
    QSize animationSize() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // Playback reached the end of its loop mode (never for loop and autoReverse).
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void step();
    // Starts the timer when playing and shown.
    void resume();
    QRect placement() const;

    std::unique_ptr<rlottie::Animation> animation_;
    LoopMode mode_ = LoopMode::playOnce();
    Playhead playhead_{1, LoopMode::playOnce()};
    QTimer timer_;
    bool playing_ = false;
    QImage rendered_;
    std::optional<int> renderedFrame_;
};

} // namespace animation
