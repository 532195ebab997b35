#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

class QMediaPlayer;

// Observes the media player of a player view and writes its state back into the view: whether it
// plays and where it stands every quarter second, whether it is muted (muted or volume 0), and
// what happens at the end of the video (loop or stop). Holds the one player, made for one URL. A player that
// fails while the view plays is made anew, where it stood, up to maxRestarts times until a frame shows: the
// media backend can end a stream for good when the main thread is busy at the wrong moment.
class RavPlayerViewCoordinator : public QObject {
    Q_OBJECT
public:
    // The view served: the inputs the coordinator reads and the state it writes back.
    class View {
    public:
        virtual bool isPlaying() const = 0;
        virtual bool loops() const = 0;
        // Makes the player anew and brings it to where the view stood.
        virtual void restartPlayer() = 0;
        virtual void writePlaying(bool playing) = 0;
        virtual void writeMuted(bool muted) = 0;
        virtual void writeLastPlayInSeconds(double seconds) = 0;
        virtual void writeStartVideoAtSeconds(double seconds) = 0;
        virtual void writeBackInSeconds(double seconds) = 0;
        virtual void writeForwardInSeconds(double seconds) = 0;

    protected:
        ~View() = default;
    };

    explicit RavPlayerViewCoordinator(View &view);
    ~RavPlayerViewCoordinator() override;

    QMediaPlayer *player() const { return player_.get(); }
    // Replaces the player, moving every observation to the new one (the old one is dropped).
    void setPlayer(std::unique_ptr<QMediaPlayer> player);
    std::optional<QUrl> url() const { return url_; }
    void setURL(const QUrl &url);
    // A frame has shown: later failures may restart the player again.
    void frameShown() { restarts_ = 0; }
    // Gives the player an audio output at full volume, or takes it away: a muted player opens no audio
    // device at all.
    void setAudible(bool audible);

    void updateStatus();
    void updatePlayback(bool isPlaying, std::optional<double> startAt);
    void seek(std::optional<double> seconds);
    void seekForward(double seconds);
    void seekBack(double seconds);
    void playerItemDidReachEnd();

    // Moves the player to a time; before the video has loaded, once it has.
    void moveTo(qint64 milliseconds);
    // Plays; before the video has loaded, once it has.
    void play();

    static constexpr int statusIntervalMs = 250;
    static constexpr int maxRestarts = 3;
    static constexpr int restartDelayMs = 500;

private:
    void mutingChanged();
    void playerFailed(const QString &message);
    bool standsAtEnd() const;
    // Posts work for the view to the next turn of the event loop; dropped with the coordinator, which lives as
    // long as the view.
    template <class F>
    void post(F &&work);

    View &view_;
    QTimer timeObserver_;
    QTimer restartTimer_;
    int restarts_ = 0;
    std::unique_ptr<QMediaPlayer> player_;
    std::optional<QUrl> url_;
    std::optional<qint64> pendingPosition_;
    // A play asked for while the video still loads: the media backend may drop a play that comes before the
    // video is ready, so it is made once the video has loaded. Counts as playing meanwhile.
    bool pendingPlay_ = false;
};
