#pragma once

#include <string>
#include <vector>

// The program's options. Started without any it shows its dialog in the current folder, as it always
// did; the options are for the desktop menu, shortcuts and scripts. The toolkit's own options (-platform,
// -display, ...) are taken off before these are read.
namespace app {

struct CommandLine {
    enum class Action {
        RunDialog,    // the dialog, in the current folder or the player's own
        ShowHelp,     // the usage, on standard output
        ShowVersion,  // the version, on standard output
        Refuse,       // an option that is not known; see error
    };
    Action action = Action::RunDialog;
    bool userFolder = false;  // use $XDG_DATA_HOME/orvelin, made on first start, as the current folder
    std::string error;        // for Refuse: what was wrong, naming the option

    // Help and version only print, so they need no display.
    bool PrintsOnly() const { return action == Action::ShowHelp || action == Action::ShowVersion; }
};

// The arguments after the program's name. --help or --version anywhere wins over every other argument,
// so that they are answered even while the toolkit's options are still on the command line.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text printed by --help.
std::string UsageText();

// The version line printed by --version.
std::string VersionText();

// The message box shown when the player's folder cannot be made or entered.
std::string UserFolderFailureText(const std::string& folder, const std::string& reason);

}  // namespace app
