#pragma once

#include "platform/scene/Node.h"

#include <QString>

#include <functional>
#include <vector>

// An OBJ file read into one node whose mesh is complete for drawing; off the main thread. Its hit-test
// tree is the reader's to start.
struct ModelReading {
    scene::Node::Ptr node; // null when reading failed
    QString error;

    // Once the file is parsed, before the mesh is made of it, parsed (when given) learns its extent and
    // the materials its elements will have.
    using Parsed = std::function<void(const scene::MeshExtent &, const std::vector<scene::Material::Ptr> &)>;
    static ModelReading read(const QString &objFile, const Parsed &parsed = {});
};
