#pragma once

#include "platform/scene/Node.h"

#include <QString>

// An OBJ file read into one node whose mesh is complete for drawing; off the main thread. Its hit-test
// tree is the reader's to start.
struct ModelReading {
    scene::Node::Ptr node; // null when reading failed
    QString error;

    static ModelReading read(const QString &objFile);
};
