/*
 * Turns an OBJ file into one drawable node: it parses, logs warnings, builds the materials, lets
 * the caller see extent and materials, then flattens.
 */
#include "scene/modules/ModelReading.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/ObjReader.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/scene/AssetBridge.h"
#include "platform/scene/Geometry.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

ModelReading ModelReading::read(const QString &objFile, const Parsed &parsed)
{
    ModelReading out;
    try {
        asset::Asset read = asset::ObjReader::read(objFile.toStdString());
        for (const std::string &warning : read.warnings)
            consoleLine(QString::fromStdString(warning));
        std::vector<scene::Material::Ptr> materials = scene::AssetBridge::materials(read);
        if (parsed)
            parsed(scene::AssetBridge::flattenedExtent(read), materials);
        // Both the asset and the materials are moved away here, so the callback has to run before
        // this line.
        out.node = scene::AssetBridge::flattenedModel(std::move(read), std::move(materials));
    } catch (const asset::AssetError &error) {
        out.error = QString::fromUtf8(error.what());
        return out;
    }
#ifdef __GLIBC__
    // Reading freed many small blocks on the pool's threads: hand them back before the model is drawn.
    malloc_trim(0);
#endif
    // A file that parses but yields no node gets an error text too.
    if (!out.node)
        out.error = QStringLiteral("The model holds no triangles.");
    return out;
}
