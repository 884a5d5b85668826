#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = app::CommandLine::Action;

struct ParseCase {
    std::vector<std::string> arguments;
    Action action;
    bool userFolder;
    const char* error;  // a part of the error, for Refuse
};

TEST(CommandLine, ParsesEachOptionAndRefusesWhatItDoesNotKnow) {
    const ParseCase cases[] = {
        // No options: the dialog in the current folder, as the program always started.
        {{}, Action::RunDialog, false, ""},
        {{"--user-folder"}, Action::RunDialog, true, ""},
        {{"--user-folder", "--user-folder"}, Action::RunDialog, true, ""},
        {{"--help"}, Action::ShowHelp, false, ""},
        {{"-h"}, Action::ShowHelp, false, ""},
        {{"--version"}, Action::ShowVersion, false, ""},
        // Help and version win wherever they stand, so they are answered before the toolkit has taken
        // its own options off the command line.
        {{"-platform", "offscreen", "--help"}, Action::ShowHelp, false, ""},
        {{"--bogus", "--version"}, Action::ShowVersion, false, ""},
        {{"--user-folder", "--help"}, Action::ShowHelp, true, ""},
        {{"--bogus"}, Action::Refuse, false, "unknown option '--bogus'"},
        {{"--user-folder", "-x"}, Action::Refuse, true, "unknown option '-x'"},
        {{"--User-Folder"}, Action::Refuse, false, "unknown option '--User-Folder'"},
        {{"--user-folder=yes"}, Action::Refuse, false, "unknown option '--user-folder=yes'"},
        {{"OV.ini"}, Action::Refuse, false, "unexpected argument 'OV.ini'"},
        {{""}, Action::Refuse, false, "unexpected argument ''"},
    };
    for (const ParseCase& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
        const app::CommandLine line = app::ParseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.PrintsOnly(), c.action == Action::ShowHelp || c.action == Action::ShowVersion)
            << shown;
        if (!line.PrintsOnly()) {
            EXPECT_EQ(line.userFolder, c.userFolder) << shown;
        }
        if (c.action == Action::Refuse) {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
        } else {
            EXPECT_EQ(line.error, "") << shown;
        }
    }
}

// The usage names every option a player may type, and where the files and the game are.
TEST(CommandLine, UsageNamesEveryOptionAndTheFolders) {
    const std::string usage = app::UsageText();
    for (const char* part : {"\n  --user-folder  ", "\n  --help         ", "\n  --version      ",
                             "$XDG_DATA_HOME/orvelin", "~/.local/share/orvelin", "$WINEPREFIX", "~/.wine",
                             "c:\\Program Files\\Artifact Entertainment\\Horizons", "64 a wrong option"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    size_t start = 0;
    for (size_t end = usage.find('\n'); end != std::string::npos;
         start = end + 1, end = usage.find('\n', start))
        EXPECT_LE(end - start, 100u) << usage.substr(start, end - start);
    EXPECT_EQ(app::VersionText(), "ORVELIN 1.0.0.1\n");
}

TEST(CommandLine, FolderFailureSaysWhatToDo) {
    const std::string text = app::UserFolderFailureText("/home/player/.local/share/orvelin",
                                                        "/home/player/.local: Permission denied");
    for (const char* part : {"ORVELIN cannot use its folder\n/home/player/.local/share/orvelin\n",
                             "(/home/player/.local: Permission denied)", "desktop menu", "from a terminal"})
        EXPECT_NE(text.find(part), std::string::npos) << text;
    // Without a home folder there is no path to name.
    const std::string noHome = app::UserFolderFailureText("", "HOME is not set");
    EXPECT_NE(noHome.find("ORVELIN cannot use its folder in your home folder\n(HOME is not set)"),
              std::string::npos)
        << noHome;
}

}  // namespace
