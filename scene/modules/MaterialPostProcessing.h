#pragma once

#include "platform/scene/Material.h"
#include "platform/scene/Node.h"

#include <QImage>
#include <QString>

#include <functional>
#include <mutex>

class QObject;

// Turns imported materials into physically based ones and guesses their surface from their names:
// rough (walls, fabric, wood), metal, glossy floors, glass, and grass (the application's own lawn
// texture, repeated a hundredfold). Materials without a normal map get one derived from their diffuse
// texture; an authored bump that is a grey height map is turned into a normal map; an authored
// normal map is kept.
class MaterialPostProcessing {
public:
    static constexpr float grassRepeat = 100;

    // The two grass images, read from these files the first time a grass material needs them.
    struct GrassFiles {
        QString diffuse;
        QString normal;
        // The generated resources of the application.
        static GrassFiles bundled();
    };

    explicit MaterialPostProcessing(GrassFiles grass = GrassFiles::bundled());

    // Sets every material of node and of the nodes below it once (a material shared by several
    // geometries included; nothing when node has no geometry) on this thread, which must be context's. Then reads, decodes and filters
    // the textures of the missing normal maps on the thread pool and puts the maps in on context's
    // thread, in material order, calling done after the last (also when there is none). Nothing is
    // put in, and done is not called, once context is gone.
    void process(const scene::Node::Ptr &node, QObject *context, std::function<void()> done = {});

private:
    struct NormalSource;
    void applySurface(scene::Material &material);
    const QImage &grassImage(bool normal);

    GrassFiles grassFiles_;
    std::once_flag grassLoaded_;
    QImage grassDiffuse_;
    QImage grassNormal_;
};
