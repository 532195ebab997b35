#include "scene/modules/ModelReading.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/ObjReader.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/scene/AssetBridge.h"
#include "platform/scene/Geometry.h"

ModelReading ModelReading::read(const QString &objFile)
{
    ModelReading out;
    try {
        asset::Asset read = asset::ObjReader::read(objFile.toStdString());
        for (const std::string &warning : read.warnings)
            consoleLine(QString::fromStdString(warning));
        out.node = scene::AssetBridge::flattenedModel(std::move(read));
    } catch (const asset::AssetError &error) {
        out.error = QString::fromUtf8(error.what());
        return out;
    }
    if (!out.node) {
        out.error = QStringLiteral("The model holds no triangles.");
        return out;
    }
    out.node->geometry()->interleavedMesh(); // laid out here, so that the upload only copies
    return out;
}
