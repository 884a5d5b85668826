/*
 * Picks the Wine prefix by the game's own files and hands that choice on as an environment entry.
 */
#include "game/game_prefix.h"

#include "game/game_client.h"

namespace game {

platform::PrefixSearch ChooseGamePrefix(platform::DriveMap& drives) {
    const std::string prefsPath = kPrefsPath;
    const std::string prefsName = prefsPath.substr(prefsPath.rfind('\\') + 1);
    return drives.ChoosePrefixHolding(kGameFolder, {kGameExecutable, prefsName});
}

std::vector<std::string> GameEnvironment(const platform::DriveMap& drives) {
    const std::string prefix = drives.Prefix();
    // An empty prefix yields no entry at all, not a bare "WINEPREFIX=".
    if (prefix.empty()) {
        return {};
    }
    return {"WINEPREFIX=" + prefix};
}

}  // namespace game
