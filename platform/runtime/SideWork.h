#pragma once

#include <functional>

class QObject;
class QThreadPool;

// Work done beside the frames for what they will show (decoding pictures, cutting their corners, blurring
// glows) runs on a pool of its own, never on Qt's global pool: the raster engine splits large fills and image
// draws over the global pool and the main thread waits for those parts, which would put a frame behind a
// picture queued there.
namespace sidework {

// Queued work is dropped, and work under way finished, as the application object is destroyed.
QThreadPool &pool();

// While held, side work asked for through whenFree() waits, so that a window's first frame has the cores
// and what it does not show (pictures, glows) starts once it is drawn. release() runs what waited, in the
// order it was asked for. Main thread only.
void hold();
void release();
// Runs work now, or at release() while held; never once context is destroyed.
void whenFree(QObject *context, std::function<void()> work);

} // namespace sidework
