#pragma once

class QThreadPool;

// Work done beside the frames for what they will show (decoding pictures, cutting their corners, blurring
// glows) runs on a pool of its own, never on Qt's global pool: the raster engine splits large fills and image
// draws over the global pool and the main thread waits for those parts, which would put a frame behind a
// picture queued there.
namespace sidework {

QThreadPool &pool();

} // namespace sidework
