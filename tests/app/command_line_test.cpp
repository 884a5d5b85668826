/*
 * Checks how the words of a command line become an action, a folder choice and, for a login, a
 * play request, and what the program tells the player about them. Two tables feed
 * ParseCommandLine: one covers the choice of action and the refusals, the other the account,
 * character and folder taken from accepted lines. The remaining tests compare the texts for usage,
 * version, refusal and folder failure. OptionsEnd is tested beside them because it has to agree
 * with the parser on where "--" ends the options.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = app::CommandLine::Action;

// One command line and what must come of it. The error is searched for as a part of the message,
// and is left empty in rows that are not refused.
struct ParseCase {
    std::vector<std::string> arguments;
    Action action;
    bool userFolder;
    const char* error;  // a part of the error, for Refuse
};

// Two rules decide most rows. Before "--", help and version win even where a value is due, so
// "--play demo --help" shows the help and does not play a character of that name. After "--" the
// words can only fill places still open: "--play a b -- extra" has both names already, so "extra"
// is refused.
TEST(CommandLine, ParsesEachOptionAndRefusesWhatItDoesNotKnow) {
    // A refused line keeps what was read before the fault: "--user-folder -x" is refused with
    // userFolder still true. Options match exactly, so neither another letter case nor "=yes" at
    // the end is accepted.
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
        {{"--play", "demo", "--help"}, Action::ShowHelp, false, ""},
        // After "--" only names: there help is no option, and neither is anything else.
        {{"--play", "--", "demo", "--help"}, Action::RunDialog, false, ""},
        {{"--play", "demo", "--", "--version"}, Action::RunDialog, false, ""},
        {{"--", "--help"}, Action::Refuse, false, "unexpected argument '--help'"},
        {{"--", "--user-folder"}, Action::Refuse, false, "unexpected argument '--user-folder'"},
        {{"--play", "a", "b", "--", "extra"}, Action::Refuse, false, "unexpected argument 'extra'"},
        {{"--express", "--"}, Action::Refuse, false, "option '--express' needs ACCOUNT CHARACTER"},
        {{"--express", "a", "--"}, Action::Refuse, false, "option '--express' needs ACCOUNT CHARACTER"},
        {{"--bogus"}, Action::Refuse, false, "unknown option '--bogus'"},
        {{"--user-folder", "-x"}, Action::Refuse, true, "unknown option '-x'"},
        {{"--User-Folder"}, Action::Refuse, false, "unknown option '--User-Folder'"},
        {{"--user-folder=yes"}, Action::Refuse, false, "unknown option '--user-folder=yes'"},
        {{"OV.ini"}, Action::Refuse, false, "unexpected argument 'OV.ini'"},
        {{""}, Action::Refuse, false, "unexpected argument ''"},
        {{"--express"}, Action::Refuse, false, "option '--express' needs ACCOUNT CHARACTER"},
        {{"--login", "acc"}, Action::Refuse, false, "option '--login' needs ACCOUNT CHARACTER"},
        {{"--folder"}, Action::Refuse, false, "option '--folder' needs DIR"},
        {{"--express", "a", "b", "--login", "a", "b"},
         Action::Refuse,
         false,
         "give one of --express, --login and --play"},
        {{"--express", "a", "b", "--express", "a", "c"}, Action::Refuse, false, "give one of --express"},
        {{"--play", "a", "b", "--login", "a", "b"}, Action::Refuse, false, "give one of --express"},
        {{"--play", "a"}, Action::Refuse, false, "option '--play' needs ACCOUNT CHARACTER"},
        {{"--password-stdin"},
         Action::Refuse,
         false,
         "'--password-stdin' goes with --express, --login or --play"},
        {{"--folder", "x", "--user-folder"}, Action::Refuse, true, "give one of --folder and --user-folder"},
        {{"--express", "a", "b", "extra"}, Action::Refuse, false, "unexpected argument 'extra'"},
    };
    for (const ParseCase& c : cases) {
        // The brackets keep the words apart in a failure message: an empty argument shows as "[]",
        // while no arguments show as nothing.
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += "[" + argument + "]";
        }
        const app::CommandLine line = app::ParseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        // Checked in both directions: help and version must print only, and a refusal must not
        // count as printing only.
        EXPECT_EQ(line.PrintsOnly(), c.action == Action::ShowHelp || c.action == Action::ShowVersion)
            << shown;
        // Where the program prints and ends, the folder plays no part, so the userFolder value of
        // those rows is not compared.
        if (!line.PrintsOnly()) {
            EXPECT_EQ(line.userFolder, c.userFolder) << shown;
        }
        if (c.action == Action::Refuse) {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
        } else {
            // An accepted line must leave no error behind, so a caller may not find a message
            // beside a valid action.
            EXPECT_EQ(line.error, "") << shown;
        }
    }
}

TEST(CommandLine, TakesTheAccountCharacterAndFolderOfALogin) {
    using Kind = app::PlayRequest::Kind;
    // One accepted login. An empty folder means that the line gave no --folder.
    struct PlayCase {
        std::vector<std::string> arguments;
        Kind kind;
        const char* account;
        const char* character;
        bool passwordFromStdin;
        const char* folder;
    };
    // In the third row --express takes the next two words whatever they are: the first "--folder"
    // is the account, "-x" the character, and only the second "--folder" is the option. In
    // "--password-stdin --login -- -- -h" the first "--" ends the options, the second is the
    // account and "-h" the character.
    const PlayCase cases[] = {
        {{"--express", "demo", "Aldric"}, Kind::Express, "demo", "Aldric", false, ""},
        {{"--login", "guest", "Mirabel the Wise"}, Kind::Login, "guest", "Mirabel the Wise", false, ""},
        // Values are taken as they stand, even when they look like options.
        {{"--password-stdin", "--express", "--folder", "-x", "--folder", "/games/o"},
         Kind::Express,
         "--folder",
         "-x",
         true,
         "/games/o"},
        {{"--login", "a", "b", "--password-stdin"}, Kind::Login, "a", "b", true, ""},
        // Names that look like options stand after "--", as a shortcut writes them; an option before it
        // takes its values from there, and a second "--" is a name.
        {{"--play", "--", "demo", "--help"}, Kind::Play, "demo", "--help", false, ""},
        {{"--play", "demo", "--", "-platform"}, Kind::Play, "demo", "-platform", false, ""},
        {{"--play", "--", "-platform", "offscreen"}, Kind::Play, "-platform", "offscreen", false, ""},
        {{"--folder", "/f", "--play", "--", "--version", "-platform offscreen"},
         Kind::Play,
         "--version",
         "-platform offscreen",
         false,
         "/f"},
        {{"--password-stdin", "--login", "--", "--", "-h"}, Kind::Login, "--", "-h", true, ""},
        {{"--folder", "/f", "--play", "Jo's", "Mira \"the\" Wise"},
         Kind::Play,
         "Jo's",
         "Mira \"the\" Wise",
         false,
         "/f"},
    };
    for (const PlayCase& c : cases) {
        const app::CommandLine line = app::ParseCommandLine(c.arguments);
        // Stops at the first bad row, because the checks below read through the optional, which is
        // undefined when it is empty.
        ASSERT_EQ(line.action, Action::RunDialog) << line.error;
        ASSERT_TRUE(line.play.has_value());
        EXPECT_EQ(line.play->kind, c.kind);
        EXPECT_EQ(line.play->account, c.account);
        EXPECT_EQ(line.play->character, c.character);
        EXPECT_EQ(line.play->passwordFromStdin, c.passwordFromStdin);
        EXPECT_FALSE(line.play->password.has_value());  // never from an argument
        EXPECT_EQ(line.folder, c.folder);
    }
    // A folder alone opens the dialog there and asks for no login.
    EXPECT_FALSE(app::ParseCommandLine({"--folder", "f"}).play.has_value());
}

// The usage names every option a player may type, and where the files and the game are.
TEST(CommandLine, UsageNamesEveryOptionAndTheFolders) {
    const std::string usage = app::UsageText();
    // The parts carry their line breaks and runs of spaces, so the columns of the usage are
    // checked along with its words. A change to the indentation has to be made here too.
    for (const char* part :
         {"\n  --user-folder  ", "\n  --help         ", "\n  --version      ", "$XDG_DATA_HOME/orvelin",
          "~/.local/share/orvelin", "\n  WINEPREFIX  ",
          "when it is not set,\n                    ORVELIN looks in ~/.wine and,",
          "in the\n                    prefixes of Lutris (~/Games), Bottles and PlayOnLinux\n",
          "c:\\Program Files\\Artifact Entertainment\\Horizons", "\n  --express ACCOUNT CHARACTER\n",
          "\n  --login ACCOUNT CHARACTER\n", "\n  --play ACCOUNT CHARACTER\n", "\n  --password-stdin  read",
          "\n  --folder DIR      keep",
          "\n  --                end of the options: the words after it are names",
          "\nExit status:\n  0  the game was started", "\n  2  cancelled, or refused: a wrong option",
          "\nEnvironment:\n"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    // Measures each line without its newline. For "ab\ncd\n" the pairs of start and end are 0, 2
    // and 3, 5. In the loop's step start must move first, since the next search begins from it.
    size_t start = 0;
    for (size_t end = usage.find('\n'); end != std::string::npos;
         start = end + 1, end = usage.find('\n', start)) {
        EXPECT_LE(end - start, 100u) << usage.substr(start, end - start);
    }
    EXPECT_EQ(app::VersionText(), "ORVELIN 1.0.0.1\n");
    // The toolkit is given the words before the first "--" only.
    EXPECT_EQ(app::OptionsEnd({"-platform", "xcb", "--play", "--", "a", "--"}), 3u);
    // With no "--" the result is the number of words, here 3. In the line above it is the position
    // of the first "--", also 3, and the later one at position 5 does not count.
    EXPECT_EQ(app::OptionsEnd({"--play", "a", "b"}), 3u);
}

// The box names the command line, so the player knows which shortcut spoke.
TEST(CommandLine, RefusalBoxSaysWhyAndShowsTheCommandLine) {
    // The reason is passed as a fragment; the box gives it a capital and a full stop. Words with
    // spaces are put in single quotes and the others left bare, so the line can be typed into a
    // shell again. The double quotes need no escape inside single ones.
    EXPECT_EQ(
        app::RefusalBoxText("there is no account 'x' in the Username list",
                            {"--folder", "/my games", "--play", "x", "Mira \"the\" Wise"}),
        "ORVELIN did not do what its command line asks:\n\nThere is no account 'x' in the Username "
        "list.\n\nThe command line was:\n    orvelin --folder '/my games' --play x 'Mira \"the\" Wise'");
}

TEST(CommandLine, FolderFailureSaysWhatToDo) {
    const std::string text = app::UserFolderFailureText("/home/player/.local/share/orvelin",
                                                        "/home/player/.local: Permission denied");
    // The folder stands on a line of its own and the system's reason in brackets below it. The
    // last two parts are the ways on that the text must offer the player.
    for (const char* part : {"ORVELIN cannot use its folder\n/home/player/.local/share/orvelin\n",
                             "(/home/player/.local: Permission denied)", "desktop menu", "from a terminal"}) {
        EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    // Without a home folder there is no path to name.
    const std::string noHome = app::UserFolderFailureText("", "HOME is not set");
    // An empty path is replaced by words within the sentence, so the box shows no blank line where
    // the folder would have been.
    EXPECT_NE(noHome.find("ORVELIN cannot use its folder in your home folder\n(HOME is not set)"),
              std::string::npos)
        << noHome;
}

}  // namespace
