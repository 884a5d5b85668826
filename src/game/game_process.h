#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process_list.h"

namespace game {

// Whether the process runs an executable whose file name holds "horizons" (letter case as written).
bool IsGameClient(const platform::RunningProcess& process);

// The game clients that ran at one moment, each by its id and start time, so that a client started
// later is told from them even when it got the id of one that has ended since.
class GamesBefore {
public:
    // None: every client counts as started after.
    GamesBefore() = default;
    // The clients running now; none when no snapshot can be taken.
    static GamesBefore Now(platform::ProcessList& processes);

    bool Holds(const platform::RunningProcess& process) const;
    size_t Count() const { return m_clients.size(); }

private:
    std::vector<platform::RunningProcess> m_clients;
};

// Whether one of the player's processes is a game client that is not among those running before.
// Only asked when the browser is to be closed on launch (closeBrowser nonzero); otherwise, and when
// no snapshot can be taken, false.
bool IsGameRunning(platform::ProcessList& processes, int32_t closeBrowser, const GamesBefore& before = {});

// The game clients running now from the installation in gameFolder of winePrefix, and those whose
// installation cannot be told, as they may be it.
std::vector<platform::RunningProcess> GamesOfInstall(platform::ProcessList& processes,
                                                     const std::string& winePrefix,
                                                     const std::string& gameFolder);

}  // namespace game
