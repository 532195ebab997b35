#include "platform/scene/SceneDriver.h"

#include "platform/scene/SceneClock.h"
#include "platform/scene/Transaction.h"

#include <QAbstractEventDispatcher>

namespace scene {

SceneDriver::SceneDriver(QObject *parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(stepInterval);
    connect(&timer_, &QTimer::timeout, this, &SceneDriver::step);
    // Whatever starts an action or an animation runs from the event loop: look after each batch.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread())) {
        // Loops that wait announce aboutToBlock, loops that poll (processEvents) awake.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &SceneDriver::wake);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &SceneDriver::wake);
    }
}

void SceneDriver::setScene(std::shared_ptr<Scene> scene)
{
    scene_ = std::move(scene);
    actionsSeen_ = ~std::uint64_t(0);
    wake();
}

bool SceneDriver::hasWork()
{
    if (!scene_)
        return false;
    if (Transaction::animationsEnd() > SceneClock::time() || Transaction::hasPendingCompletions())
        return true;
    if (extraActivity_ && extraActivity_())
        return true;
    if (const std::uint64_t started = Node::actionsStarted(); started != actionsSeen_) {
        actionsSeen_ = started;
        sceneHasActions_ = scene_->hasRunningActions();
    }
    return sceneHasActions_;
}

void SceneDriver::wake()
{
    if (!timer_.isActive() && hasWork()) {
        timer_.start();
        // The first step at once, but outside the dispatcher's signal.
        QMetaObject::invokeMethod(this, &SceneDriver::step, Qt::QueuedConnection);
    }
}

void SceneDriver::step()
{
    if (!scene_) {
        timer_.stop();
        return;
    }
    scene_->update();
    sceneHasActions_ = scene_->hasRunningActions();
    Q_EMIT stepped(SceneClock::time());
    if (!hasWork())
        timer_.stop();
}

} // namespace scene

#include "moc_SceneDriver.cpp"
