#pragma once

#include <fstream>
#include <string>

// The process's peak resident memory in KiB (VmHWM); -1 when it cannot be read.
inline long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Forgets the peak so far: from here peakResidentKiB() follows the resident memory.
inline void resetPeakResidentMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
