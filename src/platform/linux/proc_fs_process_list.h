#pragma once

#include <string>
#include <vector>

#include "platform/process_list.h"

namespace platform {

// The running processes from /proc. Each process gives one name: the full path of its executable when
// that is the program itself; for a script or a Wine process, whose executable is an interpreter or the
// Wine loader, the path in its command line that carries its own name; else its short name (comm).
class ProcFsProcessList : public ProcessList {
public:
    ProcFsProcessList() = default;
    explicit ProcFsProcessList(std::string procRoot) : m_procRoot(std::move(procRoot)) {}

    bool Snapshot(std::vector<std::string>& executableNames) override;

private:
    std::string m_procRoot = "/proc";
};

}  // namespace platform
