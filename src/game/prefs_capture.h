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

// How a capture went: the template written, or the file that could not be read or written and why.
struct CaptureResult {
    enum class Outcome { Written, PrefsNotRead, TemplateNotWritten };
    Outcome outcome = Outcome::Written;
    std::string file;    // the game preference file or the template, as named on disk
    std::string reason;  // the system's words

    bool Written() const { return outcome == Outcome::Written; }
};

// Rewrites the template of character from the game preference file, in the Wine prefix that holds the
// game (several prefixes holding it, none named, count as a preference file not read). When the preference
// file cannot be read, the character's name cannot be a file name or the template cannot be written whole,
// nothing is written and the previous template stays as it was.
CaptureResult CaptureCharacterPrefs(platform::DriveMap& drives, const std::string& character,
                                    const std::string& lastUsername, int32_t discoveryMode);

// What the player is told of a capture that wrote nothing, after a login that did start the game;
// templateKept: the character has the template of an earlier capture.
std::string CaptureFailureText(const CaptureResult& result, const std::string& character, bool templateKept);

}  // namespace game
