#pragma once

#include "platform/scene/Node.h"

#include <QString>

// An OBJ file read into one node whose mesh is complete for drawing, its hit-test tree started on the
// thread pool; off the main thread.
struct ModelReading {
    scene::Node::Ptr node; // null when reading failed
    QString error;

    static ModelReading read(const QString &objFile);
};
