#include "tests/support/QtWait.h"
#include "tests/support/VideoProbe.h"

#include "app/Engine.h"
#include "app/Network.h"
#include "features/business/AuthView.h"
#include "resources/clip/LoopingCameraPath.h"
#include "ui-kit/RavPlayerView.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

TEST(SignInClip, IsAnH264FileOfAtLeast720pLastingTenToTwentySecondsWithoutSound)
{
    const QString clip = AuthView::backgroundClip().toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(clip)) << clip.toStdString();
    const VideoProbe probe = VideoProbe::of(clip);
    EXPECT_EQ(probe.codec, QStringLiteral("h264"));
    EXPECT_GE(probe.width, 1280);
    EXPECT_GE(probe.height, 720);
    EXPECT_GE(probe.duration, 10.0);
    EXPECT_LE(probe.duration, 20.0);

    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                              QStringLiteral("a"), QStringLiteral("-show_entries"),
                                              QStringLiteral("stream=index"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                                              clip});
    ASSERT_TRUE(ffprobe.waitForFinished(30000));
    EXPECT_TRUE(ffprobe.readAllStandardOutput().trimmed().isEmpty()) << "no audio stream";

    const QImage still = AuthView::backgroundStill();
    ASSERT_FALSE(still.isNull());
    EXPECT_EQ(still.size(), QSize(probe.width, probe.height));
}

// The move ends where it starts, and the step across the seam is no larger than its neighbours.
TEST(SignInClip, TheCameraMoveLoopsWithoutAJump)
{
    const LoopingCameraPath path;
    const double frame = 1.0 / 24;
    const auto step = [&](double t) {
        const auto a = path.at(t), b = path.at(t + frame);
        return glm::length(b.eye - a.eye) + glm::length(b.target - a.target);
    };
    const auto start = path.at(0), end = path.at(path.seconds);
    EXPECT_LT(glm::length(end.eye - start.eye) + glm::length(end.target - start.target), 1e-4);
    const double seam = step(path.seconds - frame);
    EXPECT_NEAR(seam, step(path.seconds - 2 * frame), 0.02);
    EXPECT_NEAR(seam, step(0), 0.02);
    EXPECT_GT(seam, 0) << "the camera keeps moving";
}

TEST(SignInClip, ItsFramesShowBehindTheCard)
{
    qunsetenv("PELMOX_BASE_URL");
    Network network;
    Engine engine(&network);
    AuthView view(network, engine, engine::AuthMode::login, [](engine::AuthMode) {});
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.player()->isVisible() && !view.player()->currentFrame().isNull(); }, 20000));
    EXPECT_TRUE(view.player()->isMuted());
    EXPECT_TRUE(view.player()->loops());
    EXPECT_FALSE(view.player()->showsPlaybackControls());
    EXPECT_EQ(view.player()->videoGravity(), VideoGravity::resizeAspectFill);
    // Outside the card the clip fills the window: the corner is neither black nor empty.
    const QImage shot = view.grab().toImage();
    const QColor corner = shot.pixelColor(20, 20);
    EXPECT_GT(corner.red() + corner.green() + corner.blue(), 60);
}
