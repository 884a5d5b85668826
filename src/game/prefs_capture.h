#pragma once

#include <cstdint>
#include <string>

#include "platform/drive_map.h"

// The character prefs template: a copy of the game preference file with the account filled in,
// command-line parameters no longer required, networking set from the discovery mode, and the
// password emptied so that the template never holds one.
namespace game {

// The template line for one line of the game preference file. Lines are recognised by their key
// (PrefsLineKey), so a line that merely mentions a key's word elsewhere is copied unchanged.
std::string CaptureLine(const std::string& prefsLine, const std::string& lastUsername, int32_t discoveryMode);

// Rewrites the template of character from the game preference file, in the Wine prefix that holds the
// game. Nothing happens when the preference file cannot be read (several prefixes holding the game,
// none named, count as none), when the character's name cannot be a file name or when the template
// cannot be written. A read or write error after opening throws framework::FileError, and the previous
// template then stays whole.
void CaptureCharacterPrefs(platform::DriveMap& drives, const std::string& character,
                           const std::string& lastUsername, int32_t discoveryMode);

}  // namespace game
