#pragma once

#include <sys/types.h>

#include <functional>

// What /proc tells of a process: its state, its parent and group, the CPU time it has used and when it
// started. Shared by the browser start, the requests' wait and the keeper.
namespace chromium {

struct ProcessStat {
    char state = 0;  // R running, S sleeping, D waiting for a disk, T or t stopped, Z ended, ...
    pid_t parent = 0;
    pid_t group = 0;
    unsigned long long cpuTicks = 0;   // user and system time so far, in clock ticks
    unsigned long long startTime = 0;  // in clock ticks since boot

    bool Ended() const { return state == 'Z' || state == 'X'; }
    bool Stopped() const { return state == 'T' || state == 't'; }
};

// False when the process has gone or its record cannot be read.
bool ReadProcessStat(pid_t pid, ProcessStat& stat);

// Calls visit for every process there is.
void ForEachProcess(const std::function<void(pid_t pid, const ProcessStat& stat)>& visit);

}  // namespace chromium
