// The desktop shortcut a player makes from the system menu: its file name, its Exec line quoted as the
// desktop entry format asks, and what the dialog says of it.

#include "app/desktop_shortcut.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "app/command_line.h"
#include "login_dialog_fixture.h"
#include "support/child_process.h"

namespace {

// The words of an Exec value as a desktop entry launcher takes them apart: the value's own escapes
// first, then the quoting of each word, then "%%" as one "%".
std::vector<std::string> ExecWords(const std::string& value) {
    // The first of two passes undoes the escapes of the value. The order matters: four backslashes
    // in the file become two here, and the second pass makes them the one that belongs to the
    // name.
    std::string line;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to pair with and is kept as it stands.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            line += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            line += value[i];
        }
    }
    std::vector<std::string> words;
    std::string word;
    // Kept apart from whether the word has text, so that a pair of quotes with nothing between
    // them still yields an empty word.
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Within quotes a backslash gives the next character as it is, so an escaped quote does
        // not end the word. Outside quotes it is an ordinary character.
        if (quoted && c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else if (c == '"') {
            // The quote itself is not part of the word. It only switches whether a space
            // separates, so quoted and bare pieces that touch form one word.
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            // Several spaces in a row end one word and do not add empty ones.
            if (inWord) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
            // The first "%" has been added already, so the second is stepped over: "100%%" gives
            // "100%". A single "%" stays.
            if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') {
                ++i;
            }
        }
    }
    // The last word has no space behind it to end it.
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

// Returns the text after "Exec=" up to the end of its line, or an empty string when there is no
// such line. The newline in the search keeps a key that merely ends in "Exec" from matching.
std::string ExecValue(const std::string& entry) {
    const size_t at = entry.find("\nExec=");
    // The newline and "Exec=" are 6 characters. In "X\nExec=a b\n" the match is at 1 and the line
    // ends at 10, so 10 - 1 - 6 = 3 characters are taken from position 7. The search for the end
    // starts at at + 1, or it would find the newline of the match itself.
    return at == std::string::npos ? "" : entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
}

TEST(DesktopShortcut, ExecWordsAreQuotedWhereTheFormatReservesACharacterAndPercentIsDoubled) {
    // A space, an apostrophe, "~" or brackets need just the quotes around the word, while a double
    // quote, "$", a backtick and a backslash take a backslash inside them as well. "%" is doubled
    // with or without quotes. The empty word is written as two quotes, or it would vanish from the
    // line.
    const std::pair<std::string, std::string> cases[] = {
        {"Aldric", "Aldric"},
        {"/usr/bin/orvelin", "/usr/bin/orvelin"},
        {"100%", "100%%"},
        {"Mirabel the Wise", "\"Mirabel the Wise\""},
        {"Jo \"the\" Wise", "\"Jo \\\"the\\\" Wise\""},
        {"it's", "\"it's\""},
        {"$HOME", "\"\\$HOME\""},
        {"back`tick", "\"back\\`tick\""},
        {"a\\b", "\"a\\\\b\""},
        {"50% (off)", "\"50%% (off)\""},
        {"~x", "\"~x\""},
        {"", "\"\""},
    };
    for (const auto& [word, written] : cases) {
        EXPECT_EQ(app::DesktopExecWord(word), written) << word;
    }
    // The line's own escapes come on top: a backslash of the quoting is written twice again.
    EXPECT_EQ(app::DesktopValue(app::DesktopExecWord("a\\b")), "\"a\\\\\\\\b\"");
    // A space at the start of a value is written "\s", because a reader skips blanks after the
    // equals sign.
    EXPECT_EQ(app::DesktopValue(" lead\ttab"), "\\slead\\ttab");
}

// Whatever the names, the shortcut's command line gives them back to ORVELIN as they are, never as
// options of its own or of its toolkit.
TEST(DesktopShortcut, ExecLinePlaysNamesThatLookLikeOptions) {
    // Each pair would go wrong if the names were read as options or split carelessly: help,
    // version, a toolkit option as one word or as two, "--" itself, and the characters that the
    // quoting treats specially.
    const std::pair<std::string, std::string> names[] = {
        {"demo", "--help"},
        {"--version", "Aldric"},
        {"demo", "-platform offscreen"},
        {"-platform", "offscreen"},
        {"--", "-h"},
        {"100% \"$HOME\"", "back\\slash `x`"},
    };
    for (const auto& [account, character] : names) {
        const app::ShortcutRequest request{"/usr/games/orvelin", "/home/me/my games", account, character};
        // The line is taken apart by the test's own reader, which follows the format, so writer
        // and reader cannot share a mistake.
        const std::vector<std::string> words = ExecWords(ExecValue(app::ShortcutEntry(request)));
        // The first word is read and the rest copied from the second on, so there must be at least
        // two.
        ASSERT_GE(words.size(), 2u) << account << " " << character;
        EXPECT_EQ(words[0], "/usr/games/orvelin");
        const std::vector<std::string> arguments(words.begin() + 1, words.end());
        // With "--folder", the folder, "--play", "--" and two names there are 6 arguments, and
        // "--" is at 3, which is less than 4. Without "--" OptionsEnd would give 6 and the toolkit
        // would be shown the names.
        EXPECT_LT(app::OptionsEnd(arguments), arguments.size() - 2) << "the names stand after \"--\"";
        const app::CommandLine line = app::ParseCommandLine(arguments);
        ASSERT_EQ(line.action, app::CommandLine::Action::RunDialog)
            << account << " " << character << ": " << line.error;
        ASSERT_TRUE(line.play.has_value());
        EXPECT_EQ(line.play->kind, app::PlayRequest::Kind::Play);
        EXPECT_EQ(line.play->account, account);
        EXPECT_EQ(line.play->character, character);
        EXPECT_EQ(line.folder, "/home/me/my games");
    }
    // The whole line once as written: only the word with a space is quoted, and the "--" is there
    // even though the account looks like no option.
    EXPECT_EQ(ExecValue(app::ShortcutEntry({"/usr/games/orvelin", "/f", "demo", "-platform offscreen"})),
              "/usr/games/orvelin --folder /f --play -- demo \"-platform offscreen\"");
}

TEST(DesktopShortcut, FileNamesAreSafeAndNeverShared) {
    EXPECT_EQ(app::ShortcutFileName("demo", "Aldric"), "orvelin-demo-Aldric.desktop");
    // Pairs that would meet if the names were simply joined or cleaned: "a-b" with "c" and "a"
    // with "b-c" both read "a-b-c", and a space turned into an underscore would merge the first
    // two.
    const std::pair<std::string, std::string> pairs[] = {{"guest", "Mirabel the Wise"},
                                                         {"guest", "Mirabel_the_Wise"},
                                                         {"a-b", "c"},
                                                         {"a", "b-c"},
                                                         {"../..", "/etc/x"},
                                                         {"ab", "c"},
                                                         {"a", "bc"},
                                                         {"", ""},
                                                         {std::string(60, 'x'), "y"},
                                                         {std::string(61, 'x'), "y"},
                                                         {"Zoë", "ß"}};
    std::set<std::string> names;
    for (const auto& [account, character] : pairs) {
        const std::string name = app::ShortcutFileName(account, character);
        // The insert reports false when the name is already in the set, that is, when two pairs
        // would write the same file.
        EXPECT_TRUE(names.insert(name).second) << name;
        // There is no slash among the allowed characters, so the pair "../.." and "/etc/x" cannot
        // lead to another folder.
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-."),
                  std::string::npos)
            << name;
        // Linux file systems commonly allow 255 bytes in a name, so this bound leaves ample room.
        EXPECT_LE(name.size(), 110u) << name;
    }
}

// Opens the login dialog on a prepared account and presses the shortcut command, with an
// applications folder inside the test's own directory. The launcher, the shortcut platform and the
// message box are fakes, so each test can set what they report and read what was shown.
class ShortcutDialogTest : public LoginDialogTest {
protected:
    // The files must exist before a test calls Open. The last used pair makes the dialog open on
    // guest and Jo, so a test that chooses nothing gets a shortcut for that character.
    void SetUp() override {
        Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nguest\r\n");
        Write("OVlastused.hal", "guest\r\nJo \"the\" Wise\r\n");
        Write("guest", "Jo \"the\" Wise\r\nMira\r\n");
        fakes.launcher.currentDirectory = "/home/player/my games/orvelin";
        applications = dir.path() / "applications";
        std::filesystem::create_directory(applications);
        // The mode of a new folder depends on the umask. It is set outright because a folder that
        // others may write to is refused.
        chmod(applications.c_str(), 0700);
        fakes.shortcuts.folder = applications.string();
    }
    void Make() { dialog->OnSysCommand(app::kMakeShortcutCommand, 0); }
    std::string LastShown() {
        // Asking an empty list for its last element is undefined, so no box yet reads as an empty
        // text.
        return fakes.messageBox.shown.empty() ? "" : fakes.messageBox.shown.back().text;
    }
    std::vector<std::string> Entries() {
        std::vector<std::string> names;
        // The order of a directory listing is not fixed; the tests expect one entry or none, so
        // they need no sorting.
        for (const auto& entry : std::filesystem::directory_iterator(applications)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path applications;
};

TEST_F(ShortcutDialogTest, MakesAnEntryThatPlaysTheCharacterChosenAndSaysWhereItWent) {
    Open();
    const auto& items = dialog->GetSystemMenu(false)->items();
    EXPECT_EQ(items.back().id, app::kMakeShortcutCommand);
    EXPECT_EQ(items.back().text, "Make a desktop &shortcut...");
    Make();
    const std::string file = app::ShortcutFileName("guest", "Jo \"the\" Wise");
    // The whole folder is compared, so a temporary file left beside the entry would fail as well.
    EXPECT_EQ(Entries(), std::vector<std::string>{file});
    // It names an account: the player's alone.
    struct stat st {};
    ASSERT_EQ(stat((applications / file).c_str(), &st), 0);
    // The mask drops the bits for the file type and leaves the permissions: read and write for the
    // owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Compared byte for byte. The quotes in Name and Comment stay bare because those are plain
    // text. In Exec they are escaped twice, once by the quoting and once by the value, which gives
    // two backslashes before each.
    EXPECT_EQ(testsupport::ReadBytes(applications / file),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.4\n"
              "Name=Horizons: Jo \"the\" Wise (guest)\n"
              "Comment=Plays Jo \"the\" Wise of the account guest with ORVELIN: express login when it can, "
              "else the dialog ready for the password\n"
              "Exec=/usr/bin/orvelin --folder \"/home/player/my games/orvelin\" --play -- guest "
              "\"Jo \\\\\"the\\\\\" Wise\"\n"
              "Icon=orvelin\n"
              "Terminal=false\n"
              "Categories=Game;\n");
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(fakes.messageBox.shown[0].icon, platform::MessageIcon::Information);
    EXPECT_NE(LastShown().find(applications.string() + "/" + file), std::string::npos) << LastShown();
    EXPECT_NE(LastShown().find("ready for the password"), std::string::npos) << LastShown();
    // The dialog's own files are left as they were.
    EXPECT_EQ(Read("guest"), "Jo \"the\" Wise\r\nMira\r\n");
}

// Desktop entries are UTF-8: names of the old code page go in as their text, which --play finds them by.
TEST_F(ShortcutDialogTest, NamesOfTheOldCodePageGoInAsTheirText) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nJos\xe9\r\n");
    // The literal is broken after \xe9 because a hexadecimal escape takes all the hex digits that
    // follow, and the "e" of the name would be read as one more.
    Write("OVlastused.hal",
          "Jos\xe9\r\nRen\xe9"
          "e\r\n");
    Write("Jos\xe9",
          "Ren\xe9"
          "e\r\n");
    Open();
    Make();
    // The file name is asked for with the old bytes, as the dialog holds them, while the text
    // inside the entry is checked in UTF-8.
    const std::string file = app::ShortcutFileName("Jos\xe9",
                                                   "Ren\xe9"
                                                   "e");
    ASSERT_EQ(Entries(), std::vector<std::string>{file}) << LastShown();
    const std::string entry = testsupport::ReadBytes(applications / file);
    EXPECT_NE(entry.find("Name=Horizons: Renée (José)\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find(" --play -- José Renée\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Plays Renée of the account José with"), std::string::npos) << entry;

    // Its folder's path, though, must name the folder byte for byte.
    fakes.launcher.currentDirectory = "/home/player/Jos\xe9";
    // The first entry is removed so that an empty folder afterwards shows that the second attempt
    // wrote nothing.
    std::filesystem::remove(applications / file);
    Make();
    EXPECT_TRUE(Entries().empty());
    // A name can be converted since --play looks it up by its text. A converted path would name
    // different bytes and so a different folder, which is why the request is refused.
    EXPECT_NE(LastShown().find("is not UTF-8 text"), std::string::npos) << LastShown();
}

TEST_F(ShortcutDialogTest, WithoutAListedAccountAndCharacterOrWhereTheFileCannotBeWrittenItSaysSo) {
    Open();
    // The name is typed in but is not in guest's list, so there is no character to make a shortcut
    // for.
    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Nobody");
    Make();
    EXPECT_TRUE(Entries().empty());
    EXPECT_NE(LastShown().find("Choose an account of the Username list and one of its characters first"),
              std::string::npos)
        << LastShown();

    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Mira");
    // A character from the list is chosen first, so the failed write is the one thing left to
    // report.
    fakes.shortcuts.reason = "Read-only file system";
    Make();
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(fakes.messageBox.shown.back().icon, platform::MessageIcon::Warning);
    EXPECT_NE(LastShown().find("could not make the shortcut for 'Mira' of 'guest': Read-only file system."),
              std::string::npos)
        << LastShown();
    // The box still names the file it could not make, so the player can tell which one is meant.
    EXPECT_NE(LastShown().find(app::ShortcutFileName("guest", "Mira")), std::string::npos) << LastShown();

    // No program that a shortcut could start.
    fakes.shortcuts.reason.clear();
    // The write error was cleared first, or the box could be telling that one and not the missing
    // program.
    fakes.shortcuts.program.clear();
    Make();
    EXPECT_TRUE(Entries().empty());
    EXPECT_NE(LastShown().find("the program file ORVELIN was started from is gone"), std::string::npos)
        << LastShown();
    EXPECT_NE(LastShown().find("Start ORVELIN again, then make the shortcut."), std::string::npos)
        << LastShown();
}

// A shortcut is written as every file of the program is: not into a folder where others may put files,
// nor through a link of another user's, where the entry could be made to run another program or the
// write to change another file. The box tells it as it tells any file's refusal.
TEST_F(ShortcutDialogTest, IsRefusedInAFolderOthersMayWriteAndThroughAnotherUsersLink) {
    // Both links lead here. The folder is the user's own with mode 0700, so a refusal can only
    // come from who owns the link and not from where it points.
    const std::filesystem::path elsewhere = dir.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    chmod(elsewhere.c_str(), 0700);
    const std::string file = app::ShortcutFileName("guest", "Mira");
    // The reasons name the folder with its links resolved, while the box also names the file by
    // the path the platform gave.
    const std::string here = std::filesystem::canonical(dir.path()).string();
    struct Case {
        const char* what;
        // Giving a link to another user takes root, so these cases are skipped in an ordinary run.
        bool needsRoot;
        std::function<void()> layOut;
        std::string folder;  // the applications folder the platform names
        std::string says;
    };
    const Case cases[] = {
        {"a folder writable by all", false, [&] { chmod(applications.c_str(), 0777); }, applications.string(),
         "In the folder " + here +
             "/applications, where other users may put files, so this one may be "
             "theirs; make the folder writable by you only (chmod go-w)"},
        {"a folder reached through another user's link", true,
         [&] {
             // lchown below changes the owner of the link itself; chown would follow it and change
             // the folder it leads to.
             std::filesystem::create_directory_symlink(elsewhere, dir.path() / "planted");
             ASSERT_EQ(
                 lchown((dir.path() / "planted").c_str(), testsupport::kChildUser, testsupport::kChildUser),
                 0);
         },
         (dir.path() / "planted").string(),
         "Reached through the symbolic link " + here +
             "/planted, which belongs to another user; files "
             "are written only through your own links"},
        {"the entry's name another user's link", true,
         [&] {
             // The target does not exist, so a write that followed the link would create it, and
             // the check that the other folder is empty would fail.
             std::filesystem::create_symlink(elsewhere / "x", applications / file);
             ASSERT_EQ(
                 lchown((applications / file).c_str(), testsupport::kChildUser, testsupport::kChildUser), 0);
         },
         applications.string(),
         "Reached through the symbolic link " + here + "/applications/" + file +
             ", which belongs to another user; files are written only through your own links"},
    };
    Open();
    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Mira");
    for (const Case& c : cases) {
        if (c.needsRoot && !testsupport::RunningAsRoot()) {
            continue;
        }
        // Each case starts from a fresh folder with its mode set again, since the one before may
        // have opened it to all or left a link in it. Neither removal follows a link, and removing
        // a missing "planted" is no error.
        std::filesystem::remove_all(applications);
        std::filesystem::create_directory(applications);
        chmod(applications.c_str(), 0700);
        std::filesystem::remove(dir.path() / "planted");
        // The fault is laid out after the reset, which would otherwise undo it.
        c.layOut();
        fakes.shortcuts.folder = c.folder;
        Make();
        EXPECT_EQ(fakes.messageBox.shown.back().icon, platform::MessageIcon::Warning) << c.what;
        // The reason is matched from the colon to the full stop, so nothing may be added before or
        // after it.
        EXPECT_NE(LastShown().find("could not make the shortcut for 'Mira' of 'guest': " + c.says + "."),
                  std::string::npos)
            << c.what << "\n"
            << LastShown();
        EXPECT_NE(LastShown().find(c.folder + "/" + file), std::string::npos) << c.what << "\n"
                                                                              << LastShown();
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << c.what;
        for (const auto& entry : std::filesystem::directory_iterator(applications)) {
            // In the last case the planted link is still there and may stay. A regular file would
            // mean that the entry was written after all, or had replaced the link.
            EXPECT_TRUE(std::filesystem::is_symlink(entry.path())) << c.what << ": " << entry.path();
        }
    }
}

}  // namespace
