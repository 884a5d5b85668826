#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "res/version.h"

namespace app {
namespace {

// Where the help of each option starts in --help; its further lines are indented as far.
constexpr size_t kHelpColumn = 17;

struct Option {
    std::string_view name;
    std::string_view help;
    void (*apply)(CommandLine&);
};

// Every option, in the order --help lists them. A new option is one more row.
constexpr std::array kOptions{
    Option{"--user-folder",
           "keep the files in $XDG_DATA_HOME/orvelin (~/.local/share/orvelin by\n"
           "                 default), made on first start, instead of the current folder;\n"
           "                 the desktop menu starts ORVELIN so",
           [](CommandLine& line) { line.userFolder = true; }},
    Option{"--help", "show this help and end",
           [](CommandLine& line) { line.action = CommandLine::Action::ShowHelp; }},
    Option{"--version", "show the version and end",
           [](CommandLine& line) { line.action = CommandLine::Action::ShowVersion; }},
};

const Option* Find(std::string_view argument) {
    if (argument == "-h") argument = "--help";
    for (const Option& option : kOptions)
        if (option.name == argument) return &option;
    return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        const Option* option = Find(argument);
        if (option && (option->name == "--help" || option->name == "--version")) {
            option->apply(line);
            return line;
        }
    }
    for (const std::string& argument : arguments) {
        const Option* option = Find(argument);
        if (!option) {
            line.action = CommandLine::Action::Refuse;
            line.error = argument.rfind('-', 0) == 0
                             ? "unknown option '" + argument + "'"
                             : "unexpected argument '" + argument + "' (ORVELIN takes no file names)";
            return line;
        }
        option->apply(line);
    }
    return line;
}

std::string UsageText() {
    std::string text =
        "Usage: orvelin [option...]\n"
        "Logs into Horizons and starts the game. Without options the dialog keeps its files (OV.ini, the\n"
        "account and character lists, the prefs templates) in the current folder.\n\n"
        "Options:\n";
    for (const Option& option : kOptions) {
        std::string line = "  " + std::string(option.name);
        line.resize(std::max(line.size() + 2, kHelpColumn), ' ');
        text += line + std::string(option.help) + "\n";
    }
    text +=
        "\nThe game is looked for in the Wine prefix $WINEPREFIX (by default ~/.wine), in\n"
        "c:\\Program Files\\Artifact Entertainment\\Horizons.\n"
        "Exit status: 0 the game was started or the login finished, 1 a login gave up or a message box\n"
        "told of a failure, 2 cancelled, 64 a wrong option.\n";
    return text;
}

std::string VersionText() { return std::string("ORVELIN ") + res::kVersionText + "\n"; }

std::string UserFolderFailureText(const std::string& folder, const std::string& reason) {
    const std::string where =
        folder.empty() ? std::string("its folder in your home folder") : "its folder\n" + folder;
    return "ORVELIN cannot use " + where + "\n(" + reason +
           ").\n\nThat folder keeps your accounts, characters and settings when ORVELIN is started from the "
           "desktop menu.\n\nCheck that you may create that folder (the folders above it, their owner and "
           "permissions, and free space), or start ORVELIN from a terminal in a folder of your own choice, "
           "where it keeps its files instead:\n    cd that-folder && orvelin";
}

}  // namespace app
