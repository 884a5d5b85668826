#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "platform/launcher.h"
#include "platform/process_list.h"

// Express login's file work and launch: the game preference file is written from the character's
// template with the typed password, then the game client is started from its folder without waiting.
namespace game {

// The preference line for one template line: a line whose key is exactly "password" becomes the
// password line; every other line (savePassword, comments, ...) is copied unchanged.
std::string ExpressLine(const std::string& templateLine, const std::string& password);

std::vector<std::string> ExpressLines(const std::vector<std::string>& templateLines,
                                      const std::string& password);

struct ExpressLaunchResult {
    enum class Outcome {
        Started,              // both files written and closed, folder changed, client started
        PrefsNotWritable,     // the game preference file could not be opened for writing
        TemplateNotReadable,  // the template could not be opened again for reading
        GameNotStarted,       // the client cannot be started, or its start failed; see start
        SeveralPrefixes,      // no prefix was named and several hold the game; see prefixes
        Declined,             // a game runs from the installation, and the player chose not to go on
    };
    // What became of the game preference file when the game did not start.
    enum class Prefs {
        Unchanged,  // not written: the start was seen to be impossible before
        Restored,   // written, then put back as it was
        Removed,    // written where there was none before, then removed
        Kept,       // written and could not be put back; see reason
    };
    Outcome outcome = Outcome::Started;
    std::string fileName;         // the file that could not be opened, as it was opened
    std::string reason;           // the system's reason, as far as it is known
    std::string gameFolder;       // where the client was looked for first
    platform::StartResult start;  // the program and why it did not start
    Prefs prefs = Prefs::Unchanged;
    // For a client not found or a preference file not written: what is not there on the way.
    platform::MissingPart missing;
    platform::PrefixSearch prefixes;  // where the game was looked for beyond the named or default prefix

    bool Started() const { return outcome == Outcome::Started; }
};

// A game client that runs from the installation reads its preference file, which express login is
// about to write under it: whether to go on is the player's choice.
struct RunningGameCheck {
    platform::ProcessList* processes = nullptr;  // none: nothing is looked at
    // Given the clients running from the installation; false leaves everything as it was.
    std::function<bool(const std::vector<platform::RunningProcess>& games)> goOn;
};

// Writes the game preference file (atomically, readable by its owner only) from the template of
// character, changes to the game folder and starts the game client in the Wine prefix that holds the
// game. When either file cannot be opened, the client is not there to be started, or several prefixes
// hold the game and none was named, nothing is written or started and the result says why. So it is
// when game clients run from the installation (its Wine prefix, or its game folder) and check's goOn,
// asked once the start is known to be possible, says no.
// A start that fails after the file was written puts the previous file back. After any failed start
// the current directory is the one the call began in again. A failed change of directory is not
// detected: the client is then looked for from the unchanged directory. A read or write error after
// opening throws files::FileError; the game preference file then keeps its previous content and
// nothing is started.
ExpressLaunchResult LaunchExpress(platform::DriveMap& drives, platform::Launcher& launcher,
                                  const std::string& character, const std::string& password,
                                  const RunningGameCheck& check = {});

// The text of the message box for a failed result: what failed, the file or program it concerns, the
// reason and, for a failed start, what to do. A game folder that is not there is told with its cause:
// no Wine prefix, or the game not installed in it.
std::string ExpressFailureText(const ExpressLaunchResult& result);

// The box for a template that is there but cannot be read (one the player may not read, or too large):
// the file, the system's reason, and what to do.
std::string TemplateUnreadableText(const std::string& fileName, const std::string& reason);

// The question before express login writes the preference file of an installation whose game runs.
std::string GameRunsQuestion(const std::vector<platform::RunningProcess>& games);

}  // namespace game
