#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/AntialiasingMode.h"

#include <QImage>
#include <QSize>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;

namespace scene::render {

class Renderer;

// Renders snapshots of a scene without a window, on a context of its own (for video frames and tour
// snapshots). Use it on the main thread.
class OffscreenRenderer {
public:
    // Throws std::runtime_error when no OpenGL 3.3 core context can be made.
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer &) = delete;
    OffscreenRenderer &operator=(const OffscreenRenderer &) = delete;

    std::shared_ptr<Scene> scene;
    Node::Ptr pointOfView;

    // The scene at the given scene time, as the point of view sees it, in an image of the given size.
    // The scene's actions and animations are advanced to that time on a clock of the snapshot's own;
    // the clock installed before is put back afterwards. Images still being read are waited for. A
    // null image when there is no scene or the size is empty.
    QImage snapshot(double time, QSize size, AntialiasingMode antialiasing);

    // The renderer, for its statistics and signals. Valid as long as this object.
    Renderer &renderer() { return *renderer_; }

private:
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<ManualSceneClock> clock_ = std::make_shared<ManualSceneClock>();
};

} // namespace scene::render
