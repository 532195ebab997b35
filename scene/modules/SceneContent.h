#pragma once

namespace scene {
class Node;
}

// The showcase's own content in the scene: the model and the placed furniture. Exports write only
// these (never the camera rigs, lights, the sun, gizmos, the ground plane or tour billboards).
bool isSceneContent(const scene::Node &node);

// Makes the scene's writing (obj, usda, usdz) export the scene content. Called once when the
// application starts.
void registerSceneWriters();
