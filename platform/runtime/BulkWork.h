#pragma once

#include <functional>

// Work nobody waits on frame by frame (compressing, copying, reading ahead, encoding uploads) runs at a lower
// scheduling weight than the interactive (main) thread, so that the main thread wins a core it has to share with
// it. Every pool or thread of such work goes through here.
namespace bulkwork {

// Runs work on the bulk workers, whose threads run at the lowered weight.
void start(std::function<void()> work);

// Lowers the calling thread to the bulk weight for the rest of its life; a thread already as low stays as it is.
// Only for threads made for bulk work: the weight cannot be raised again.
void lowerThisThread();

} // namespace bulkwork
