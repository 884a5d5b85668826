/*
 * Answers from one snapshot of process names whether the game is running, by a case-sensitive
 * substring match.
 */
#include "game/game_process.h"

#include <string>
#include <vector>

#include "game/game_client.h"

namespace game {

bool IsGameRunning(platform::ProcessList& processes, int32_t closeBrowser) {
    // Zero returns before a snapshot is taken.
    if (closeBrowser == 0) {
        return false;
    }
    std::vector<std::string> names;
    if (!processes.Snapshot(names)) {
        return false;
    }
    bool found = false;
    for (const std::string& name : names) {
        if (name.find(kProcessNamePart) != std::string::npos) {
            found = true;
        }
    }
    return found;
}

}  // namespace game
