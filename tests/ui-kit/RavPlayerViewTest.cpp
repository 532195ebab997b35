#include "tests/support/QtWait.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/WriteFile.h"
#include "tests/support/StdoutCapture.h"

#include "ui-kit/RavPlayerView.h"
#include "ui-kit/RavPlayerViewCoordinator.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Bytes no backend can play.
const QByteArray unplayable(64 * 1024, 'x');

// Where a seek may land from its target: the backend seeks to the exact frame, and the clip has a
// frame every 40 ms.
constexpr qint64 seekToleranceMs = 50;

// A generated 3-second H.264 MP4 with a sine tone, 25 frames a second.
class RavPlayerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        clip = QUrl::fromLocalFile(makeClip(QStringLiteral("clip.mp4"), 3));
    }

    QString makeClip(const QString &name, int seconds)
    {
        const QString path = dir.filePath(name);
        const QString length = QString::number(seconds);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-hide_banner", "-loglevel", "error",     "-y",
                      "-f",           "lavfi",     "-i",        "testsrc=duration=" + length + ":size=160x120:rate=25",
                      "-f",           "lavfi",     "-i",        "sine=frequency=440:duration=" + length,
                      "-c:v",         "libx264",   "-pix_fmt",  "yuv420p",
                      "-c:a",         "aac",       "-shortest", path});
        EXPECT_TRUE(ffmpeg.waitForFinished(30000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return path;
    }

    // Waits until the player has loaded the clip.
    static bool loaded(RavPlayerView &view)
    {
        return waitFor([&] {
            const auto status = view.player()->mediaStatus();
            return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia;
        });
    }

    static bool standsAt(RavPlayerView &view, qint64 ms)
    {
        return waitFor([&] { return std::abs(view.player()->position() - ms) <= seekToleranceMs; }, 5000);
    }

    QTemporaryDir dir;
    QUrl clip;
};

} // namespace

TEST_F(RavPlayerViewTest, MutedClipLoopsAtItsEndWithoutAnAudioDevice)
{
    StdoutCapture out;
    RavPlayerView view(clip, 0, true, true);
    view.setShowsPlaybackControls(false);
    view.resize(320, 240);
    view.show();
    EXPECT_TRUE(view.isMuted());
    EXPECT_EQ(view.player()->audioOutput(), nullptr);

    // Frames arrive and the quarter-second status reports playing and the time.
    ASSERT_TRUE(waitFor([&] { return !view.currentFrame().isNull(); }));
    EXPECT_EQ(view.currentFrame().size(), QSize(160, 120));
    ASSERT_TRUE(waitFor([&] { return view.lastPlayInSeconds() > 0.5; }));
    EXPECT_TRUE(view.isPlaying());

    // Past the end it starts over and keeps playing.
    ASSERT_TRUE(waitFor([&] { return out.text().find("Looping\n") != std::string::npos; }, 15000));
    EXPECT_NE(out.text().find("player reached end. Looping: true\nLooping\n"), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return view.lastPlayInSeconds() > 0 && view.lastPlayInSeconds() < 2; }));
    EXPECT_TRUE(view.isPlaying());
    EXPECT_EQ(view.player()->playbackState(), QMediaPlayer::PlayingState);
}

TEST_F(RavPlayerViewTest, APlayAskedForWhileTheClipLoadsIsMadeOnceItHasLoaded)
{
    // The backend can drop a play that reaches it before the clip is ready (the clip then shows its first
    // frame and stands): until the clip has loaded the play waits, and the view counts it as playing.
    RavPlayerView view(clip, 0, true, true);
    ASSERT_EQ(view.player()->mediaStatus(), QMediaPlayer::LoadingMedia);
    EXPECT_EQ(view.player()->playbackState(), QMediaPlayer::StoppedState);
    QTest::qWait(RavPlayerViewCoordinator::statusIntervalMs * 2);
    EXPECT_TRUE(view.isPlaying());
    ASSERT_TRUE(waitFor([&] { return view.lastPlayInSeconds() > 0.5; }));
    EXPECT_EQ(view.player()->playbackState(), QMediaPlayer::PlayingState);
}

// When a stream starts, the media backend waits up to a second for the sink's thread to take its format and
// gives the stream up for good if it does not (seen on loaded machines as a clip that never shows a frame):
// a main thread busy while the clip starts must cost it nothing.
TEST_F(RavPlayerViewTest, AClipStartedWhileTheMainThreadIsBusyShowsWithoutAWarning)
{
    QtWarnings warnings;
    RavPlayerView view(clip, 0, true, true);
    view.resize(320, 240);
    view.show();
    QThread::msleep(2000);
    ASSERT_TRUE(waitFor([&] { return !view.currentFrame().isNull(); }));
    ASSERT_TRUE(waitFor([&] { return view.lastPlayInSeconds() > 0.5; }));
    // (Offscreen, the first frame converted in a process also warns that it is converted on the CPU.)
    EXPECT_TRUE(warnings.messages().filter(QStringLiteral("video surface")).isEmpty())
        << warnings.joined().toStdString();
}

// A player can still fail while it plays; a file that cannot be played at first stands in for that.
TEST_F(RavPlayerViewTest, APlayerThatFailsWhilePlayingIsMadeAnewAndShowsTheClip)
{
    StdoutCapture out;
    const QString path = dir.filePath(QStringLiteral("later.mp4"));
    ASSERT_TRUE(writeFile(path, unplayable));

    RavPlayerView view(QUrl::fromLocalFile(path), 0, true, true);
    view.resize(320, 240);
    view.show();
    QMediaPlayer *first = view.player();
    ASSERT_TRUE(waitFor([&] { return first->error() != QMediaPlayer::NoError; }));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(clip.toLocalFile(), path));

    ASSERT_TRUE(waitFor([&] { return !view.currentFrame().isNull(); }, 10000));
    EXPECT_NE(view.player(), first);
    EXPECT_TRUE(view.isPlaying());
    EXPECT_NE(out.text().find("player failed: "), std::string::npos);
    EXPECT_NE(out.text().find("Starting the player again\n"), std::string::npos);
}

TEST_F(RavPlayerViewTest, APlayerThatKeepsFailingIsGivenUpAfterAFewTries)
{
    StdoutCapture out;
    const QString path = dir.filePath(QStringLiteral("broken.mp4"));
    ASSERT_TRUE(writeFile(path, unplayable));

    RavPlayerView view(QUrl::fromLocalFile(path), 0, true, true);
    const auto restarts = [&] {
        constexpr std::string_view line = "Starting the player again\n";
        const std::string text = out.text();
        std::size_t count = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    };
    constexpr std::size_t tries = RavPlayerViewCoordinator::maxRestarts;
    ASSERT_TRUE(waitFor([&] { return restarts() == tries; }, 20000)) << out.text();
    // The last player, made after the last restart's delay, fails too and stays.
    QTest::qWait(RavPlayerViewCoordinator::restartDelayMs * 2);
    QMediaPlayer *player = view.player();
    ASSERT_TRUE(waitFor([&] { return player->error() != QMediaPlayer::NoError; }));
    QTest::qWait(RavPlayerViewCoordinator::restartDelayMs * 3);
    EXPECT_EQ(restarts(), tries) << out.text();
    EXPECT_EQ(view.player(), player);
    EXPECT_TRUE(view.currentFrame().isNull());
}

TEST_F(RavPlayerViewTest, WithoutLoopItStopsAtTheEnd)
{
    StdoutCapture out;
    RavPlayerView view(clip, 0, false, true);
    view.setLoop(false);
    ASSERT_TRUE(loaded(view));
    view.setStartVideoAtSeconds(2.5);
    view.setPlaying(true);
    ASSERT_TRUE(waitFor([&] { return out.text().find("Not looping\n") != std::string::npos; }, 10000));
    EXPECT_NE(out.text().find("player reached end. Looping: false\nNot looping\n"), std::string::npos);
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.startVideoAtSeconds(), 0);

    EXPECT_EQ(view.player()->position(), 3000);

    // Asked to play again while it stands at the end, it starts from the beginning.
    view.setPlaying(true);
    ASSERT_TRUE(waitFor([&] { return view.player()->position() > 0 && view.player()->position() < 1000; }));
    EXPECT_TRUE(view.isPlaying());
}

TEST_F(RavPlayerViewTest, StartOffsetSeeksOnceAndResetsOnTheNextTurn)
{
    RavPlayerView view(clip, 0, false, true);
    ASSERT_TRUE(loaded(view));
    QSignalSpy resets(&view, &RavPlayerView::startVideoAtSecondsChanged);
    view.setStartVideoAtSeconds(1.25);
    EXPECT_EQ(view.startVideoAtSeconds(), 1.25); // reset is posted, not immediate
    EXPECT_TRUE(standsAt(view, 1250));
    EXPECT_TRUE(waitFor([&] { return view.startVideoAtSeconds() == 0; }));
    EXPECT_EQ(view.player()->playbackState(), QMediaPlayer::PausedState);
    EXPECT_EQ(resets.count(), 2); // 1.25, then 0
}

TEST_F(RavPlayerViewTest, AStartOffsetGivenBeforeTheClipLoadsLandsOnceItHas)
{
    RavPlayerView view(clip, 1.5, false, true);
    EXPECT_TRUE(waitFor([&] { return view.startVideoAtSeconds() == 0; }));
    ASSERT_TRUE(loaded(view));
    EXPECT_TRUE(standsAt(view, 1500));
    EXPECT_TRUE(waitFor([&] { return view.lastPlayInSeconds() == 1.5; }));
}

TEST_F(RavPlayerViewTest, RelativeSeeksStayInsideTheClipAndReset)
{
    RavPlayerView view(clip, 0, false, true);
    ASSERT_TRUE(loaded(view));
    view.setStartVideoAtSeconds(1.0);
    ASSERT_TRUE(standsAt(view, 1000));

    // Forward 0.5 at 1 s of 3 s: 1.5 < 2.5, so it seeks.
    view.setForwardInSeconds(0.5);
    EXPECT_TRUE(standsAt(view, 1500));
    EXPECT_TRUE(waitFor([&] { return view.forwardInSeconds() == 0; }));

    // Forward 1 at 1.5 s: 2.5 < 2 fails, no seek, and the request still resets.
    view.setForwardInSeconds(1.0);
    EXPECT_TRUE(waitFor([&] { return view.forwardInSeconds() == 0; }));
    EXPECT_TRUE(standsAt(view, 1500));

    // Back 0.4 lands 0.4 s earlier; back 5 stops at 0.
    view.setBackInSeconds(0.4);
    EXPECT_TRUE(standsAt(view, 1100));
    EXPECT_TRUE(waitFor([&] { return view.backInSeconds() == 0; }));
    view.setBackInSeconds(5);
    EXPECT_TRUE(standsAt(view, 0));
    EXPECT_TRUE(waitFor([&] { return view.backInSeconds() == 0; }));
}

TEST_F(RavPlayerViewTest, MuteFollowsTheAudioOutput)
{
    RavPlayerView view(clip, 0, false, false);
    QAudioOutput *audio = view.player()->audioOutput();
    EXPECT_FALSE(audio->isMuted());
    EXPECT_EQ(audio->volume(), 1.0f);

    // Muted is either the muted flag or a volume of 0.
    audio->setVolume(0.3f);
    EXPECT_FALSE(view.isMuted());
    audio->setVolume(0);
    EXPECT_TRUE(view.isMuted());
    audio->setVolume(0.5f);
    EXPECT_FALSE(view.isMuted());
    audio->setMuted(true);
    EXPECT_TRUE(view.isMuted());

    view.setMuted(false);
    EXPECT_FALSE(audio->isMuted());
    EXPECT_EQ(audio->volume(), 1.0f);
}

TEST_F(RavPlayerViewTest, OnlyAnAudiblePlayerHasAnAudioOutput)
{
    RavPlayerView view(clip, 0, false, true);
    EXPECT_EQ(view.player()->audioOutput(), nullptr);

    view.setMuted(false);
    QAudioOutput *audio = view.player()->audioOutput();
    ASSERT_TRUE(audio);
    EXPECT_FALSE(audio->isMuted());
    EXPECT_EQ(audio->volume(), 1.0f);
    EXPECT_FALSE(view.isMuted());

    // Muted through the output, the view says so and the output stays until the view is asked to mute.
    audio->setMuted(true);
    EXPECT_TRUE(view.isMuted());
    EXPECT_EQ(view.player()->audioOutput(), audio);
    view.setMuted(true);
    EXPECT_EQ(view.player()->audioOutput(), nullptr);
    EXPECT_TRUE(view.isMuted());

    // A new player for a new address follows the view's muting.
    view.setVideoURL(QUrl::fromLocalFile(makeClip(QStringLiteral("other.mp4"), 1)));
    EXPECT_EQ(view.player()->audioOutput(), nullptr);
    view.setMuted(false);
    view.setVideoURL(clip);
    ASSERT_TRUE(view.player()->audioOutput());
    EXPECT_EQ(view.player()->audioOutput()->volume(), 1.0f);
}

TEST_F(RavPlayerViewTest, ANewURLMakesANewPlayerAndOnlyItIsObserved)
{
    StdoutCapture out;
    const QUrl shortClip = QUrl::fromLocalFile(makeClip(QStringLiteral("short.mp4"), 1));
    RavPlayerView view(clip, 0, true, true);
    QMediaPlayer *first = view.player();
    view.setMuted(true); // an update with the same URL keeps the player
    EXPECT_EQ(view.player(), first);

    view.setVideoURL(shortClip);
    QMediaPlayer *second = view.player();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->source(), shortClip);
    // The new player plays the short clip to its end and loops: one end report per end.
    ASSERT_TRUE(waitFor([&] { return out.text().find("Looping\n") != std::string::npos; }, 10000));
    const std::string text = out.text();
    EXPECT_EQ(text.find("player reached end. Looping: true"), text.rfind("player reached end. Looping: true"));
}

TEST(RavPlayerViewURL, OnlyLocalFilesAndWebAddressesArePlayed)
{
    for (const char *refused : {"rtsp://127.0.0.1/stream", "ftp://127.0.0.1/clip.mp4", "javascript:alert(1)"}) {
        RavPlayerView view(QUrl(QString::fromLatin1(refused)), 0, true, true);
        EXPECT_TRUE(view.player()->source().isEmpty()) << refused;
    }
    RavPlayerView web(QUrl(QStringLiteral("https://127.0.0.1:9/clip.mp4")), 0, false, true);
    EXPECT_EQ(web.player()->source(), QUrl(QStringLiteral("https://127.0.0.1:9/clip.mp4")));
}

TEST(RavPlayerViewGeometry, GravityPlacesTheFrame)
{
    const QRectF view(0, 0, 400, 200);
    EXPECT_EQ(RavPlayerView::frameRect(VideoGravity::resizeAspect, QSizeF(160, 120), view),
              QRectF(66.6666666666666714, 0, 266.666666666666686, 200));
    EXPECT_EQ(RavPlayerView::frameRect(VideoGravity::resizeAspectFill, QSizeF(160, 120), view),
              QRectF(0, -50, 400, 300));
    EXPECT_EQ(RavPlayerView::frameRect(VideoGravity::resize, QSizeF(160, 120), view), view);
}
