#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/process_list.h"

namespace platform {

// The player's running processes from /proc. A process is the player's when its real user id is the one
// this program runs for. Each gives the file name of what it runs: its executable's when that is the
// program itself; for a script or a Wine process, whose executable is an interpreter or the Wine loader,
// that of the path in its command line that carries its own name; else its short name (comm). A Wine
// process runs from its Wine prefix (WINEPREFIX in its environment, else ~/.wine); any other from the
// folder of its executable.
class ProcFsProcessList : public ProcessList {
public:
    ProcFsProcessList();
    ProcFsProcessList(std::string procRoot, uid_t player)
        : m_procRoot(std::move(procRoot)), m_player(player) {}

    bool Snapshot(std::vector<RunningProcess>& processes) override;
    ProcessInstall InstallOf(const RunningProcess& process, const std::string& winePrefix,
                             const std::string& folder) override;

private:
    std::string m_procRoot = "/proc";
    uid_t m_player;
};

}  // namespace platform
