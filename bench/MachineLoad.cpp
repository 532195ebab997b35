/*
 * Forks children that spin on plain arithmetic while the object lives, and reads the one-minute
 * load average.
 */
#include "MachineLoad.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

namespace bench {

MachineLoad::MachineLoad(int processes)
{
    for (int i = 0; i < processes; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // Nothing but arithmetic: safe in a child forked from a threaded process.
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        // A failed fork returns -1 and must stay out of the list, since kill(-1, SIGKILL) signals
        // every process this user may signal.
        if (child > 0)
            children_.push_back(child);
    }
}

MachineLoad::~MachineLoad()
{
    for (const pid_t child : children_)
        kill(child, SIGKILL);
    // Reaping starts once all are signalled, so no killed child stays a zombie.
    for (const pid_t child : children_)
        waitpid(child, nullptr, 0);
}

int MachineLoad::defaultProcesses()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return CPU_COUNT(&allowed);
    // Without a readable affinity mask, the online cores are counted instead.
    return int(sysconf(_SC_NPROCESSORS_ONLN));
}

double loadAverage()
{
    std::ifstream file("/proc/loadavg");
    double minute = NAN;
    file >> minute;
    return minute;
}

} // namespace bench
