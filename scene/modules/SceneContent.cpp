/*
 * Decides by node name or node-type attribute what a scene export keeps, and hands that test to
 * the scene writers.
 */
#include "scene/modules/SceneContent.h"

#include "scene/modules/AssetModule.h"

#include "scene/ModelHandOff.h"

#include "platform/scene/SceneExport.h"

bool isSceneContent(const scene::Node &node)
{
    return node.name() == ModelHandOff::modelNodeName
           || node.attribute(AssetModule::nodeTypeKey) == AssetModule::furnitureType;
}

void registerSceneWriters()
{
    scene::SceneExport::registerWriters(&isSceneContent);
}
