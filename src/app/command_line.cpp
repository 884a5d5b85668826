#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "res/version.h"

namespace app {
namespace {

// Where the help of each option starts in --help; its further lines are indented as far. help2man, which
// makes the manual page from --help, takes a help line of its own below an option from column 20 on.
constexpr size_t kHelpColumn = 20;

// A row of the table. The text in values is also what ValueCount counts, so it decides how many
// arguments the option takes. A plain function pointer holds apply, so the lambdas in the table
// can capture nothing.
struct Option {
    std::string_view name;
    std::string_view values;  // the names of the values it takes, for --help; empty for none
    std::string_view help;
    void (*apply)(CommandLine&, const std::vector<std::string>& values);
};

// Shared by the three options that ask for a login. A second one is refused, even the same one
// repeated, and the first request stays in line. It reads two values unchecked, so a row that
// calls it must name exactly two.
void Play(CommandLine& line, PlayRequest::Kind kind, const std::vector<std::string>& values) {
    if (line.play) {
        line.action = CommandLine::Action::Refuse;
        line.error = "give one of --express, --login and --play, once";
        return;
    }
    // The request's passwordFromStdin is filled in at the end of ParseCommandLine, because
    // --password-stdin may come after this option.
    line.play.emplace();
    line.play->kind = kind;
    line.play->account = values[0];
    line.play->character = values[1];
}

// Every option, in the order --help lists them. A new option is one more row.
const std::array kOptions{
    Option{"--express", "ACCOUNT CHARACTER",
           "log CHARACTER of ACCOUNT in with \"Express  Login\", as if chosen in the\n"
           "dialog and the button pressed; the password comes from the keyring\n"
           "(\"Remember passwords\" in the system menu) or from --password-stdin. When\n"
           "express login cannot start the game (express mode off, no prefs\n"
           "template), it says why and ends",
           [](CommandLine& line, const std::vector<std::string>& values) {
               Play(line, PlayRequest::Kind::Express, values);
           }},
    Option{"--login", "ACCOUNT CHARACTER",
           "the same with \"LOGIN !\", the web login; the dialog shows its progress and\n"
           "\"Cancel\" while it runs",
           [](CommandLine& line, const std::vector<std::string>& values) {
               Play(line, PlayRequest::Kind::Login, values);
           }},
    Option{"--play", "ACCOUNT CHARACTER",
           "what a desktop shortcut of ORVELIN runs (\"Make a desktop shortcut...\" in\n"
           "the system menu writes one): \"Express  Login\" when it can start the game\n"
           "now (express mode on, a prefs template, the password remembered or on\n"
           "--password-stdin), else the dialog on ACCOUNT and CHARACTER, ready for\n"
           "the password",
           [](CommandLine& line, const std::vector<std::string>& values) {
               Play(line, PlayRequest::Kind::Play, values);
           }},
    Option{"--password-stdin", "",
           "read the password for --express, --login or --play from the first line of\n"
           "standard input; it is never taken from an argument, which other users can see",
           [](CommandLine& line, const std::vector<std::string>&) { line.passwordFromStdin = true; }},
    Option{"--folder", "DIR", "keep the files in DIR instead of the current folder",
           [](CommandLine& line, const std::vector<std::string>& values) { line.folder = values[0]; }},
    Option{"--user-folder", "",
           "keep the files in $XDG_DATA_HOME/orvelin (~/.local/share/orvelin by\n"
           "default), made on first start, instead of the current folder;\n"
           "the desktop menu starts ORVELIN so",
           [](CommandLine& line, const std::vector<std::string>&) { line.userFolder = true; }},
    // Only listed: the parser takes "--" off before it looks for options.
    Option{kEndOfOptions, "",
           "end of the options: the words after it are names, even those that begin with\n"
           "a dash (an account or a character named \"--help\" or \"-platform\"), and the\n"
           "toolkit never sees them: --play -- ACCOUNT CHARACTER. A desktop shortcut\n"
           "writes its names so",
           [](CommandLine&, const std::vector<std::string>&) {}},
    Option{"--help", "", "show this help and end",
           [](CommandLine& line, const std::vector<std::string>&) {
               // Reached from the first pass of ParseCommandLine, which returns at once, so the
               // main loop does not meet this option.
               line.action = CommandLine::Action::ShowHelp;
           }},
    Option{"--version", "", "show the version and end",
           [](CommandLine& line, const std::vector<std::string>&) {
               line.action = CommandLine::Action::ShowVersion;
           }},
};

// Counts words by their spaces: "ACCOUNT CHARACTER" has one space and gives 2, "DIR" gives 1. The
// empty text needs its own case, as it would give 1 too. Names in a row must be parted by single
// spaces.
size_t ValueCount(const Option& option) {
    if (option.values.empty()) {
        return 0;
    }
    return static_cast<size_t>(std::count(option.values.begin(), option.values.end(), ' ')) + 1;
}

// Matches whole names only, so "--folder=DIR" is not found. The short -h has no row and so does
// not show in the help. The pointer leads into kOptions and stays valid; null means no such
// option.
const Option* Find(std::string_view argument) {
    if (argument == "-h") {
        argument = "--help";
    }
    for (const Option& option : kOptions) {
        if (option.name == argument) {
            return &option;
        }
    }
    return nullptr;
}

// Works on a copy of line, so what was parsed before the mistake is returned along with the error.
CommandLine Refused(CommandLine line, std::string error) {
    line.action = CommandLine::Action::Refuse;
    line.error = std::move(error);
    return line;
}

}  // namespace

size_t OptionsEnd(const std::vector<std::string>& arguments) {
    return static_cast<size_t>(std::find(arguments.begin(), arguments.end(), kEndOfOptions) -
                               arguments.begin());
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    const size_t optionsEnd = OptionsEnd(arguments);
    for (size_t i = 0; i < optionsEnd; ++i) {
        const Option* option = Find(arguments[i]);
        if (option && (option->name == "--help" || option->name == "--version")) {
            option->apply(line, {});
            return line;
        }
    }
    // The words without the "--": an option before it may take its values from after it.
    std::vector<std::string> words = arguments;
    if (optionsEnd < words.size()) {
        words.erase(words.begin() + optionsEnd);
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& argument = words[i];
        const Option* option = i < optionsEnd ? Find(argument) : nullptr;
        if (!option) {
            return Refused(line,
                           i < optionsEnd && argument.rfind('-', 0) == 0
                               ? "unknown option '" + argument + "'"
                               : "unexpected argument '" + argument + "' (ORVELIN takes no file names)");
        }
        const size_t count = ValueCount(*option);
        if (words.size() - i - 1 < count) {
            return Refused(line, "option '" + argument + "' needs " + std::string(option->values));
        }
        const std::vector<std::string> values(words.begin() + i + 1, words.begin() + i + 1 + count);
        i += count;
        option->apply(line, values);
        if (line.action == CommandLine::Action::Refuse) {
            return line;
        }
    }
    if (line.passwordFromStdin && !line.play) {
        return Refused(line, "option '--password-stdin' goes with --express, --login or --play");
    }
    if (line.play) {
        line.play->passwordFromStdin = line.passwordFromStdin;
    }
    if (line.userFolder && !line.folder.empty()) {
        return Refused(line, "give one of --folder and --user-folder");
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
        if (!option.values.empty()) {
            line += ' ' + std::string(option.values);
        }
        // A long option has its help on the lines below it.
        if (line.size() + 2 > kHelpColumn) {
            line += "\n";
        } else {
            line.resize(kHelpColumn, ' ');
        }
        std::string help(option.help);
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
            help.insert(at + 1, kHelpColumn, ' ');
        }
        text += line + (line.back() == '\n' ? std::string(kHelpColumn, ' ') : std::string()) + help + "\n";
    }
    // Headings that help2man makes sections of, and a table of two-space columns, as in the options.
    text +=
        "\nExit status:\n"
        "  0  the game was started or the login finished\n"
        "  1  a login gave up or a message box told of a failure\n"
        "  2  cancelled, or refused: a wrong option, an account or character that is not listed, no\n"
        "     password, or no express login possible for --express\n"
        "A refusal is also shown in a message box when standard error is not a terminal, as from a desktop\n"
        "shortcut.\n\n"
        "Environment:\n"
        "  WINEPREFIX        the Wine prefix that holds the game, in its\n"
        "                    c:\\Program Files\\Artifact Entertainment\\Horizons; when it is not set,\n"
        "                    ORVELIN looks in ~/.wine and, when that does not hold the game, in the\n"
        "                    prefixes of Lutris (~/Games), Bottles and PlayOnLinux\n";
    return text;
}

std::string VersionText() { return std::string("ORVELIN ") + res::kVersionText + "\n"; }

// Adds the full stop itself, so why must come without one, as the errors of ParseCommandLine do.
// An argument with a space or quote is shown in single quotes, so the reader sees where it begins
// and ends.
std::string RefusalBoxText(const std::string& why, const std::vector<std::string>& arguments) {
    std::string command = "orvelin";
    for (const std::string& argument : arguments) {
        command +=
            argument.find_first_of(" '\"") == std::string::npos ? " " + argument : " '" + argument + "'";
    }
    std::string said = why;
    // Raises only a to z, whatever the locale, so "unknown option" becomes "Unknown option" and
    // other first characters stay. The empty text is tested first.
    if (!said.empty() && said[0] >= 'a' && said[0] <= 'z') {
        said[0] = static_cast<char>(said[0] - 'a' + 'A');
    }
    return "ORVELIN did not do what its command line asks:\n\n" + said + ".\n\nThe command line was:\n    " +
           command;
}

// With an empty folder the text names no path and speaks of the home folder only. The reason goes
// in brackets within a sentence, so it reads best without a full stop.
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
