#pragma once

#include <string>
#include <vector>

#include "platform/process_list.h"

namespace fakes {

// The player's processes as a test starts and ends them, each with the installation it runs from;
// counts the snapshots taken and records what each installation question was about.
class FakeProcessList : public platform::ProcessList {
public:
    struct Process {
        platform::RunningProcess process;
        platform::ProcessInstall install = platform::ProcessInstall::Same;
    };

    bool Snapshot(std::vector<platform::RunningProcess>& processes) override {
        ++snapshots;
        if (failSnapshot) {
            return false;
        }
        processes.clear();
        for (const Process& running : this->running) {
            processes.push_back(running.process);
        }
        return true;
    }
    platform::ProcessInstall InstallOf(const platform::RunningProcess& process, const std::string& winePrefix,
                                       const std::string& folder) override {
        installsAsked.push_back(winePrefix + "|" + folder);
        for (const Process& running : this->running) {
            if (running.process == process) {
                return running.install;
            }
        }
        return platform::ProcessInstall::Other;
    }

    // A process of that name with the next free id, started at the next tick; id reuses an ended one's.
    platform::RunningProcess& Start(const std::string& name,
                                    platform::ProcessInstall install = platform::ProcessInstall::Same,
                                    int64_t id = 0) {
        ++ticks;
        running.push_back({{id != 0 ? id : nextId++, ticks, name}, install});
        return running.back().process;
    }
    void End(int64_t id) {
        std::erase_if(running, [id](const Process& process) { return process.process.id == id; });
    }

    std::vector<Process> running;
    bool failSnapshot = false;
    int snapshots = 0;
    std::vector<std::string> installsAsked;  // "prefix|folder" per question
    int64_t nextId = 100;
    uint64_t ticks = 0;
};

}  // namespace fakes
