#pragma once

#include "OrvCore/UrmCore/JsonCodingFwd.h"

// The operating system of a registered device.
enum class OperatingSystem { iOS, macOS, android, linux };
PELMOX_JSON_ENUM(OperatingSystem,
                 {{OperatingSystem::iOS, "iOS"},
                  {OperatingSystem::macOS, "macOS"},
                  {OperatingSystem::android, "android"},
                  {OperatingSystem::linux, "linux"}})

// The system this build registers as.
constexpr OperatingSystem currentOperatingSystem()
{
#ifdef __APPLE__
    return OperatingSystem::macOS;
#else
    return OperatingSystem::linux;
#endif
}
