#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One running process. Its id alone may name a later process once it has ended; with the moment it
// started, the two name this process and no other.
struct RunningProcess {
    int64_t id = 0;
    uint64_t startTime = 0;      // in the system's own units, only ever compared for equality
    std::string executableName;  // the file name of what it runs, without its folder

    bool operator==(const RunningProcess&) const = default;
};

// Whether a process runs from one installation of a program.
enum class ProcessInstall {
    Same,     // it does
    Other,    // it runs from another, or it has ended
    Unknown,  // it runs, but what it runs from cannot be looked into
};

// A snapshot of the programs the player runs: the processes of the player's own user. Another user's
// processes are not the player's and are left out.
class ProcessList {
public:
    virtual ~ProcessList() = default;
    // False when no snapshot could be taken; otherwise the processes in the order of their ids.
    virtual bool Snapshot(std::vector<RunningProcess>& processes) = 0;
    // Whether the process runs from the installation in folder of the Wine prefix winePrefix: a Wine
    // process when it runs in that prefix, any other when its executable lies in folder. Paths are the
    // same when they reach the same folder, however they are spelt.
    virtual ProcessInstall InstallOf(const RunningProcess& process, const std::string& winePrefix,
                                     const std::string& folder) = 0;
};

}  // namespace platform
