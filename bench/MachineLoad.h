#pragma once

#include <sys/types.h>

#include <vector>

namespace bench {

// Keeps the machine busy while it lives, as other programs would: one process per core spinning at
// normal priority. A benchmark's figures "under load" are taken inside one.
class MachineLoad {
public:
    explicit MachineLoad(int processes = defaultProcesses());
    ~MachineLoad();
    MachineLoad(const MachineLoad &) = delete;
    MachineLoad &operator=(const MachineLoad &) = delete;

    int processes() const { return int(children_.size()); }
    // One per core this process may run on.
    static int defaultProcesses();

private:
    std::vector<pid_t> children_;
};

// The system's load average over the last minute (/proc/loadavg); NaN when unreadable.
double loadAverage();

} // namespace bench
