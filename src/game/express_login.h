#pragma once

#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "platform/launcher.h"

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
        Started,              // both files written and closed, folder changed, client start attempted
        PrefsNotWritable,     // the game preference file could not be opened for writing
        TemplateNotReadable,  // the template could not be opened again for reading
    };
    Outcome outcome = Outcome::Started;
    std::string fileName;  // the file that could not be opened, as it was opened
    std::string reason;    // the system's reason, as far as it is known

    bool started() const { return outcome == Outcome::Started; }
};

// Writes the game preference file (atomically, readable by its owner only) from the template of
// character, changes to the game folder and starts the game client. When either file cannot be opened,
// nothing is written or started and the result names the file. A failed change of directory or start is
// not detected. A read or write error after opening throws framework::FileError; the game preference file
// then keeps its previous content and nothing is started.
ExpressLaunchResult LaunchExpress(const platform::DriveMap& drives, platform::Launcher& launcher,
                                  const std::string& character, const std::string& password);

// The text of the message box for a failed result: the file, then the reason.
std::string ExpressFailureText(const ExpressLaunchResult& result);

}  // namespace game
