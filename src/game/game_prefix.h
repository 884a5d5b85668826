#pragma once

#include <string>
#include <vector>

#include "platform/drive_map.h"

// The Wine prefix the game is played in, and the environment that makes Wine run the game in it.
namespace game {

// Makes drives use the prefix that holds the game: its folder with the client or its preference file
// in it. Looked for once per call, so a game installed or moved meanwhile is found.
platform::PrefixSearch ChooseGamePrefix(platform::DriveMap& drives);

// What the game's start adds to the environment: WINEPREFIX of the prefix its files were found in, so
// that Wine runs the game where the preference file was written.
std::vector<std::string> GameEnvironment(const platform::DriveMap& drives);

}  // namespace game
