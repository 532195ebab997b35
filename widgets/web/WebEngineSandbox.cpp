#include "widgets/web/WebEngineSandbox.h"

#include <QtGlobal>

#include <cstdio>
#include <mutex>

#include <unistd.h>

namespace {

// Read by the web engine when it starts (Qt WebEngine's documented switch).
constexpr const char *disableSandboxVariable = "QTWEBENGINE_DISABLE_SANDBOX";

void disableWhenRoot()
{
    if (geteuid() != 0 || qEnvironmentVariableIsSet(disableSandboxVariable))
        return;
    qputenv(disableSandboxVariable, "1");
    std::fputs("Running as root: web pages open without the web engine's sandbox.\n", stderr);
}

} // namespace

void web_sandbox::prepare()
{
    // The engine reads the switch only once, when it starts.
    static std::once_flag once;
    std::call_once(once, disableWhenRoot);
}
