#include "game/game_process.h"

#include <algorithm>
#include <iterator>

#include "game/game_client.h"

namespace game {

bool IsGameClient(const platform::RunningProcess& process) {
    return process.executableName.find(kProcessNamePart) != std::string::npos;
}

GamesBefore GamesBefore::Now(platform::ProcessList& processes) {
    GamesBefore before;
    std::vector<platform::RunningProcess> running;
    if (processes.Snapshot(running)) {
        std::copy_if(running.begin(), running.end(), std::back_inserter(before.m_clients), IsGameClient);
    }
    return before;
}

bool GamesBefore::Holds(const platform::RunningProcess& process) const {
    return std::find(m_clients.begin(), m_clients.end(), process) != m_clients.end();
}

bool IsGameRunning(platform::ProcessList& processes, int32_t closeBrowser, const GamesBefore& before) {
    if (closeBrowser == 0) {
        return false;
    }
    std::vector<platform::RunningProcess> running;
    if (!processes.Snapshot(running)) {
        return false;
    }
    return std::any_of(running.begin(), running.end(), [&](const platform::RunningProcess& process) {
        return IsGameClient(process) && !before.Holds(process);
    });
}

std::vector<platform::RunningProcess> GamesOfInstall(platform::ProcessList& processes,
                                                     const std::string& winePrefix,
                                                     const std::string& gameFolder) {
    std::vector<platform::RunningProcess> running;
    std::vector<platform::RunningProcess> games;
    if (!processes.Snapshot(running)) {
        return games;
    }
    for (const platform::RunningProcess& process : running) {
        if (IsGameClient(process) &&
            processes.InstallOf(process, winePrefix, gameFolder) != platform::ProcessInstall::Other) {
            games.push_back(process);
        }
    }
    return games;
}

}  // namespace game
