#pragma once

#include "foundation/coding/JsonCodingFwd.h"

#include <optional>

// The operating system of a registered device: only the values the service's device records define.
enum class OperatingSystem { iOS, macOS, android };
PELMOX_JSON_ENUM(OperatingSystem, {{OperatingSystem::iOS, "iOS"},
                                   {OperatingSystem::macOS, "macOS"},
                                   {OperatingSystem::android, "android"}})

// The system this build registers as. None on Linux: the records define no value for it, and with no push
// provider there is nothing a device record would serve, so such a build registers no device.
constexpr std::optional<OperatingSystem> currentOperatingSystem()
{
#ifdef __APPLE__
    return OperatingSystem::macOS;
#else
    return std::nullopt;
#endif
}
