// Renders the sign-in screen's background clip: the sample loft lit by the default sky, seen along a
// slow looping camera move, encoded as H.264 without sound; and a still of its first frame for when the
// clip cannot play. Needs OpenGL (run under xvfb-run) and the generated resources of the build.
//   pelmox-make-sign-in-clip CLIP.mp4 STILL.jpg
#include "tools/clip/LoopingCameraPath.h"

#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/PelmoxSceneCoordinator.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/ModelModule.h"

#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/SceneView.h"
#include "platform/video/VideoWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageWriter>

#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <memory>

namespace {

constexpr QSize clipSize{1280, 720};
constexpr int framesPerSecond = 24;
constexpr int loadTimeoutMs = 180000;

int fail(const char *what)
{
    std::fprintf(stderr, "pelmox-make-sign-in-clip: %s\n", what);
    return 1;
}

// Processes events until done holds or the time runs out; false when it ran out.
template <class Done>
bool spin(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return fail("usage: pelmox-make-sign-in-clip CLIP.mp4 STILL.jpg");
    const QString clipPath = QString::fromLocal8Bit(argv[1]);
    const QString stillPath = QString::fromLocal8Bit(argv[2]);

    Spatial::Modules modules;
    modules.model = std::make_unique<ModelModule>();
    modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
    modules.camera = std::make_unique<CameraModule>();
    modules.context = std::make_unique<ContextModule>(QColor(0, 122, 255));
    Spatial spatial(std::move(modules));

    // Preview mode has the scene's coordinator load the sample loft.
    qputenv("PELMOX_PREVIEW", "1");
    std::unique_ptr<scene::render::SceneView> view(PelmoxSceneCoordinator::makeView(spatial));
    view->resize(clipSize);
    view->show();
    if (!spin([&] { return spatial.boundingBox().has_value() && view->pointOfView(); }, loadTimeoutMs))
        return fail("the sample loft did not load");
    // The sky and the camera settle on the loaded model.
    spin([] { return false; }, 3000);
    view->hide();

    auto eye = scene::Node::make("signInClipCamera");
    auto camera = std::make_shared<scene::Camera>(*view->pointOfView()->camera());
    camera->fieldOfView = 58;
    // A calm picture: a fixed exposure, and no bloom fringes on the bright counter edges against the sunset.
    camera->wantsExposureAdaptation = false;
    camera->bloomIntensity = 0;
    eye->setCamera(camera);
    view->scene()->rootNode()->addChild(eye);

    scene::render::OffscreenRenderer renderer;
    renderer.scene = view->scene();
    renderer.pointOfView = eye;

    const LoopingCameraPath path;
    const video::VideoFormat format{clipSize, framesPerSecond, framesPerSecond};
    video::VideoWriter writer(clipPath, format);
    if (!writer.isOpen())
        return fail(writer.error().toUtf8().constData());
    const int frames = int(path.seconds * framesPerSecond);
    for (int frame = 0; frame < frames; ++frame) {
        const double t = double(frame) / framesPerSecond;
        const LoopingCameraPath::Pose pose = path.at(t);
        eye->setPosition(pose.eye);
        eye->setOrientation(glm::quatLookAt(glm::normalize(pose.target - pose.eye), glm::vec3(0, 1, 0)));
        const QImage image = renderer.snapshot(t, clipSize, scene::render::AntialiasingMode::multisampling4X);
        if (image.isNull())
            return fail("a frame could not be rendered");
        if (frame == 0) {
            QImageWriter still(stillPath);
            still.setQuality(88);
            if (!still.write(image))
                return fail("the still could not be written");
        }
        if (!writer.append(image, frame))
            return fail(writer.error().toUtf8().constData());
        std::printf("\rframe %d of %d", frame + 1, frames);
        std::fflush(stdout);
    }
    std::printf("\n");
    if (!writer.finish())
        return fail(writer.error().toUtf8().constData());
    return 0;
}
