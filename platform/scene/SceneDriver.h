#pragma once

#include "platform/scene/Scene.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

namespace scene {

// Advances a scene's time on the main thread, on the installed scene clock, whether or not anything
// draws it. While the scene has actions running, transaction animations under way or completions
// waiting (or the extra activity says so), it updates the scene about 60 times a second and reports
// each step; otherwise it does nothing until the event loop has run code that may have started
// something.
class SceneDriver : public QObject {
    Q_OBJECT

public:
    static constexpr int stepInterval = 16; // ms

    explicit SceneDriver(QObject *parent = nullptr);

    void setScene(std::shared_ptr<Scene> scene);
    // More work that keeps the steps going while it returns true (a camera's inertia).
    void setExtraActivity(std::function<bool()> isActive) { extraActivity_ = std::move(isActive); }

    bool isStepping() const { return timer_.isActive(); }
    // Checks at once whether there is work, and starts stepping if so.
    void wake();

Q_SIGNALS:
    // The scene was updated to this scene time.
    void stepped(double sceneTime);

private:
    bool hasWork();
    void step();

    std::shared_ptr<Scene> scene_;
    std::function<bool()> extraActivity_;
    QTimer timer_;
    std::uint64_t actionsSeen_ = ~std::uint64_t(0);
    bool sceneHasActions_ = false;
};

} // namespace scene
