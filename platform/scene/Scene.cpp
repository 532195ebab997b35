/*
 * Advances a node graph through time and writes it out through writers looked up by file
 * extension. The writer table is shared by all scenes and guarded by a mutex, while stepping walks
 * the graph from the root.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/SceneClock.h"
#include "platform/scene/Transaction.h"

#include <QFileInfo>

#include <map>
#include <mutex>

namespace scene {

namespace {

std::mutex writersMutex;

// Built on first use, so registration works even during static initialisation.
std::map<QString, Scene::Writer> &writers()
{
    static std::map<QString, Scene::Writer> registered;
    return registered;
}

void collectActive(const Node::Ptr &node, std::vector<Node::Ptr> &active)
{
    if (node->hasActions())
        active.push_back(node);
    for (const auto &child : node->children())
        collectActive(child, active);
}

} // namespace

Scene::Scene() : root_(Node::make()) {}

void Scene::update()
{
    Transaction::flush();
    const double now = SceneClock::time();
    Transaction::runDueCompletions(now);
    // Collected before actions run, so they can change the graph without disturbing the walk.
    // Actions started by the completions above are included.
    std::vector<Node::Ptr> active;
    collectActive(root_, active);
    for (const auto &node : active)
        node->updateActions(now);
}

bool Scene::hasRunningActions() const
{
    std::vector<Node::Ptr> active;
    collectActive(root_, active);
    return !active.empty();
}

bool Scene::write(const QString &path, QString *error) const
{
    const QString extension = QFileInfo(path).suffix().toLower();
    Writer writer;
    {
        // Held only while copying the writer, which may then call back into registration without
        // deadlock.
        std::lock_guard lock(writersMutex);
        const auto it = writers().find(extension);
        if (it != writers().end())
            writer = it->second;
    }
    if (!writer) {
        if (error)
            *error = extension.isEmpty() ? QStringLiteral("The file name has no extension to choose a scene format by.")
                                         : QStringLiteral("Scenes cannot be written as \"%1\" files.").arg(extension);
        return false;
    }
    return writer(*this, path, error);
}

void Scene::registerWriter(const QString &extension, Writer writer)
{
    std::lock_guard lock(writersMutex);
    // Registering an extension again replaces its writer.
    writers()[extension.toLower()] = std::move(writer);
}

} // namespace scene
