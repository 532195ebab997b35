#pragma once

#include "platform/scene/MaterialProperty.h"
#include "platform/scene/Node.h"

#include <QString>

#include <functional>

namespace scene {

// A scene: the root of a node graph and what surrounds it. Belongs to the main thread.
class Scene {
public:
    // Writes a scene to a file; on failure returns false and sets the error when given one.
    using Writer = std::function<bool(const Scene &, const QString &path, QString *error)>;

    Scene();

    const Node::Ptr &rootNode() const { return root_; }

    MaterialProperty background;
    MaterialProperty lightingEnvironment;
    bool wantsScreenSpaceReflection = false;

    // One step of the scene's time: commits this thread's implicit transaction, runs the transaction
    // completions that are due and advances the actions of every node in the graph to the clock's time.
    void update();
    // Whether a node of the graph has actions running.
    bool hasRunningActions() const;

    // Writes the scene with the writer registered for the file's extension (case-insensitive).
    bool write(const QString &path, QString *error = nullptr) const;
    static void registerWriter(const QString &extension, Writer writer);

private:
    Node::Ptr root_;
};

} // namespace scene
