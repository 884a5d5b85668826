#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's options. Started without any it shows its dialog in the current folder, as it always
// did; the options are for the desktop menu, shortcuts, game libraries and scripts. The toolkit's own
// options (-platform, -display, ...) are taken off before these are read, from the words before "--" only:
// after it come names, which may begin with a dash too.
namespace app {

// A login asked for on the command line: the account and character chosen as in the dialog, then the
// button pressed.
struct PlayRequest {
    enum class Kind {
        Express,  // "Express  Login"
        Login,    // "LOGIN !"
        Play,     // "Express  Login" when it can start the game now, else the dialog ready for the password
    };
    Kind kind = Kind::Express;
    std::string account;
    std::string character;
    bool passwordFromStdin = false;       // --password-stdin; else the keyring gives it
    std::optional<std::string> password;  // read from standard input by main, never from an argument
};

struct CommandLine {
    enum class Action {
        RunDialog,    // the dialog, in the current folder or the player's own
        ShowHelp,     // the usage, on standard output
        ShowVersion,  // the version, on standard output
        Refuse,       // an option that is not known, or options that do not go together; see error
    };
    Action action = Action::RunDialog;
    bool userFolder = false;  // use $XDG_DATA_HOME/orvelin, made on first start, as the current folder
    std::string folder;       // --folder: this folder as the current folder; empty when not given
    std::optional<PlayRequest> play;
    bool passwordFromStdin = false;  // --password-stdin, wherever it stands; copied into play
    std::string error;               // for Refuse: what was wrong, naming the option

    // Help and version only print, so they need no display.
    bool PrintsOnly() const { return action == Action::ShowHelp || action == Action::ShowVersion; }
};

// Exit status of a command line that is refused: a wrong option, an account or character that is not
// there, or no password to be had. The same as a cancel: nothing was done.
constexpr int kRefusedStatus = 2;

// Ends the options: every word after it is a value, such as an account or character named "--help".
constexpr const char* kEndOfOptions = "--";

// Where the options end: the index of the first "--", or the number of arguments when there is none. The
// toolkit is given only the words before it.
size_t OptionsEnd(const std::vector<std::string>& arguments);

// The arguments after the program's name. --help or --version anywhere before "--" wins over every other
// argument, so that they are answered even while the toolkit's options are still on the command line. An
// option's values may stand after "--" (--play -- ACCOUNT CHARACTER), as a shortcut writes them.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text printed by --help.
std::string UsageText();

// The version line printed by --version.
std::string VersionText();

// The message box that tells a refused command line: why, and the command line itself, so the player
// knows which shortcut or script it was. arguments are those after the program's name.
std::string RefusalBoxText(const std::string& why, const std::vector<std::string>& arguments);

// The message box shown when the player's folder cannot be made or entered.
std::string UserFolderFailureText(const std::string& folder, const std::string& reason);

}  // namespace app
