/*
 * Checks the looping clip behind the sign-in card at three levels: the encoded file with its still
 * image, the camera path whose loop has to close, and the clip as a live AuthView shows it. The
 * file checks use VideoProbe and an ffprobe process, so that program must be installed where the
 * tests run. The tests with a view clear PELMOX_BASE_URL first, then build Network, Engine and
 * AuthView in that order, since each takes what came before it. The contrast test also changes the
 * shared colour scheme and sets it to system at the end.
 */
#include "tests/support/QtWait.h"
#include "tests/support/VideoProbe.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "features/account/AuthView.h"
#include "tools/clip/LoopingCameraPath.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/RavPlayerView.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include <cmath>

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

    // Asks ffprobe for the index of each audio stream, one per line, so empty output means the
    // clip is silent. Error messages go to stderr and don't disturb the check.
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                   QStringLiteral("a"), QStringLiteral("-show_entries"), QStringLiteral("stream=index"),
                   QStringLiteral("-of"), QStringLiteral("csv=p=0"), clip});
    ASSERT_TRUE(ffprobe.waitForFinished(30000));
    EXPECT_TRUE(ffprobe.readAllStandardOutput().trimmed().isEmpty()) << "no audio stream";

    // The still must match the clip pixel for pixel in size, so that both scale and crop alike in
    // the same view.
    const QImage still = AuthView::backgroundStill();
    ASSERT_FALSE(still.isNull());
    EXPECT_EQ(still.size(), QSize(probe.width, probe.height));
}

// The move ends where it starts, and the step across the seam is no larger than its neighbours.
TEST(SignInClip, TheCameraMoveLoopsWithoutAJump)
{
    const LoopingCameraPath path;
    const double frame = 1.0 / 24;
    // How far the camera moves in one frame from t. The distances of eye and target are added, so
    // a jump in either one shows.
    const auto step = [&](double t) {
        const auto a = path.at(t), b = path.at(t + frame);
        return glm::length(b.eye - a.eye) + glm::length(b.target - a.target);
    };
    const auto start = path.at(0), end = path.at(path.seconds);
    EXPECT_LT(glm::length(end.eye - start.eye) + glm::length(end.target - start.target), 1e-4);
    // The last frame's step, ending exactly at the seam. It is compared with the step before it
    // and the first step of the next round: equal end points alone would still allow a sudden
    // change of speed.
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
    // Decoding takes time, so visibility is not enough: the checks below need a first frame.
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

namespace {

// Relative luminance as WCAG defines it: channels are made linear, then weighted. Black gives 0
// and white gives 1.
double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The mean colour of rect in image.
QColor meanColor(const QImage &image, const QRect &rect)
{
    double r = 0, g = 0, b = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. The rect must
    // lie within the image and must not be empty, as the sums are divided by its area.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.redF();
            g += c.greenF();
            b += c.blueF();
        }
    const double n = double(rect.width()) * rect.height();
    return QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
}

} // namespace

TEST(SignInClip, TheLinksUnderTheCardReadOverItInEitherScheme)
{
    qunsetenv("PELMOX_BASE_URL");
    for (const ColorSchemeSetting setting : {ColorSchemeSetting::light, ColorSchemeSetting::dark}) {
        SCOPED_TRACE(int(setting));
        ColorSchemeProvider::shared().setSetting(setting);
        Network network;
        Engine engine(&network);
        AuthView view(network, engine, engine::AuthMode::login, [](engine::AuthMode) {});
        view.resize(1280, 800);
        view.show();
        drainMainThread();
        for (KitButton *link : {view.helpButton(), view.resetPasswordButton()}) {
            SCOPED_TRACE(link->text().toStdString());
            const QRect area(link->mapTo(&view, QPoint(0, 0)), link->size());
            // The link is hidden so its own letters don't count towards the background. Its area
            // was taken beforehand, while it was still laid out.
            link->hide();
            const QColor behind = meanColor(view.grab().toImage(), area);
            link->show();
            // The label's colour laid over what is behind it.
            const QColor ink = *link->buttonStyle().foreground(false);
            const double a = ink.alphaF();
            const QColor seen = QColor::fromRgbF(float(a * ink.redF() + (1 - a) * behind.redF()),
                                                 float(a * ink.greenF() + (1 - a) * behind.greenF()),
                                                 float(a * ink.blueF() + (1 - a) * behind.blueF()));
            // The contrast ratio needs the lighter colour on top, whichever scheme is set.
            // Luminances 0.5 and 0.1 give 0.55 / 0.15, about 3.7, which passes.
            const double lighter = std::max(luminance(seen), luminance(behind));
            const double darker = std::min(luminance(seen), luminance(behind));
            EXPECT_GE((lighter + 0.05) / (darker + 0.05), 3.0) << "contrast of the label against the clip";
        }
    }
    // The provider is shared by the whole process, so dark would carry over into later tests. The
    // loop uses EXPECT throughout, so a failed contrast still reaches this line; an ASSERT there
    // would skip it.
    ColorSchemeProvider::shared().setSetting(ColorSchemeSetting::system);
}
