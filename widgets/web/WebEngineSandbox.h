#pragma once

// Chromium refuses to start its sandbox as root and ends the whole process. The web engine therefore runs
// without its sandbox when, and only when, the process runs as root, and says so once on standard error.
namespace web_sandbox {

// Call before the first web engine object is made.
void prepare();

} // namespace web_sandbox
