#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace scene::render {

// Time one pass of the renderer took.
struct PassTiming {
    std::string name;
    double cpuMilliseconds = 0;  // issuing its GL commands
    double gpuMilliseconds = -1; // measured by the GL (a few frames late); below 0 while unknown
};

// What the last frame drew and how long it took.
struct FrameStatistics {
    int width = 0; // of the target drawn, in pixels
    int height = 0;
    int samples = 0; // per pixel
    int drawCalls = 0;
    std::size_t triangles = 0;
    int lights = 0;
    int shadowCascades = 0;
    int shadowCascadesDrawn = 0;        // cascades of the shadow map drawn for this frame (0: all kept)
    int shadowCastersHidden = 0;        // casters those cascades left out, hidden from the light behind others
    int shadowMapsMade = 0;             // shadow map textures allocated while drawing this frame (none reserved ahead)
    int meshUploads = 0;                // meshes sent to the GPU for this frame
    double meshUploadMilliseconds = 0;  // CPU time of sending them, within the passes that drew them first
    int meshesAwaitingLevels = 0;       // meshes uploaded whose levels of detail are still being made (drawn in full)
    int textureUploads = 0;             // images sent to the GPU for this frame
    int programLinks = 0;               // programs made for this frame (loaded from the binary cache or compiled)
    double programLinkMilliseconds = 0; // CPU time of making them, within the passes that first used them
    int targetsMade = 0;     // frame buffers (the scene's and the passes' intermediate ones) made for this frame
    double milliseconds = 0; // CPU time of the whole frame (GL commands issued)
    double longestStepMilliseconds = 0; // of a frame drawn in steps: its longest step
    std::vector<PassTiming> passes;     // in the order they ran, those that ran
};

} // namespace scene::render
