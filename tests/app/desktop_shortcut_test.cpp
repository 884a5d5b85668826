// The desktop shortcut a player makes from the system menu: its file name, its Exec line quoted as the
// desktop entry format asks, and what the dialog says of it.

#include "app/desktop_shortcut.h"

#include <gtest/gtest.h>

#include <set>

#include "login_dialog_fixture.h"

namespace {

TEST(DesktopShortcut, ExecWordsAreQuotedWhereTheFormatReservesACharacterAndPercentIsDoubled) {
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
    EXPECT_EQ(app::DesktopValue(" lead\ttab"), "\\slead\\ttab");
}

TEST(DesktopShortcut, FileNamesAreSafeAndNeverShared) {
    EXPECT_EQ(app::ShortcutFileName("demo", "Aldric"), "orvelin-demo-Aldric.desktop");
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
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-."),
                  std::string::npos)
            << name;
        EXPECT_LE(name.size(), 110u) << name;
    }
}

class ShortcutDialogTest : public LoginDialogTest {
protected:
    void SetUp() override {
        Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nguest\r\n");
        Write("OVlastused.hal", "guest\r\nJo \"the\" Wise\r\n");
        Write("guest", "Jo \"the\" Wise\r\nMira\r\n");
        fakes.launcher.currentDirectory = "/home/player/my games/orvelin";
    }
    void Make() { dialog->OnSysCommand(app::kMakeShortcutCommand, 0); }
    std::string LastShown() {
        return fakes.messageBox.shown.empty() ? "" : fakes.messageBox.shown.back().text;
    }
};

TEST_F(ShortcutDialogTest, MakesAnEntryThatPlaysTheCharacterChosenAndSaysWhereItWent) {
    Open();
    const auto& items = dialog->GetSystemMenu(false)->items();
    EXPECT_EQ(items.back().id, app::kMakeShortcutCommand);
    EXPECT_EQ(items.back().text, "Make a desktop &shortcut...");
    Make();
    const std::string file = app::ShortcutFileName("guest", "Jo \"the\" Wise");
    ASSERT_EQ(fakes.shortcuts.files.count(file), 1u);
    EXPECT_EQ(fakes.shortcuts.files[file],
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.4\n"
              "Name=Horizons: Jo \"the\" Wise (guest)\n"
              "Comment=Plays Jo \"the\" Wise of the account guest with ORVELIN: express login when it can, "
              "else the dialog ready for the password\n"
              "Exec=/usr/bin/orvelin --folder \"/home/player/my games/orvelin\" --play guest "
              "\"Jo \\\\\"the\\\\\" Wise\"\n"
              "Icon=orvelin\n"
              "Terminal=false\n"
              "Categories=Game;\n");
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(fakes.messageBox.shown[0].icon, platform::MessageIcon::Information);
    EXPECT_NE(LastShown().find("/home/player/.local/share/applications/" + file), std::string::npos)
        << LastShown();
    EXPECT_NE(LastShown().find("ready for the password"), std::string::npos) << LastShown();
    // The dialog's own files are left as they were.
    EXPECT_EQ(Read("guest"), "Jo \"the\" Wise\r\nMira\r\n");
}

// Desktop entries are UTF-8: names of the old code page go in as their text, which --play finds them by.
TEST_F(ShortcutDialogTest, NamesOfTheOldCodePageGoInAsTheirText) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nJos\xe9\r\n");
    Write("OVlastused.hal",
          "Jos\xe9\r\nRen\xe9"
          "e\r\n");
    Write("Jos\xe9",
          "Ren\xe9"
          "e\r\n");
    Open();
    Make();
    const std::string file = app::ShortcutFileName("Jos\xe9",
                                                   "Ren\xe9"
                                                   "e");
    ASSERT_EQ(fakes.shortcuts.files.count(file), 1u) << LastShown();
    const std::string entry = fakes.shortcuts.files[file];
    EXPECT_NE(entry.find("Name=Horizons: Renée (José)\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find(" --play José Renée\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Plays Renée of the account José with"), std::string::npos) << entry;

    // Its folder's path, though, must name the folder byte for byte.
    fakes.launcher.currentDirectory = "/home/player/Jos\xe9";
    fakes.shortcuts.files.clear();
    Make();
    EXPECT_TRUE(fakes.shortcuts.files.empty());
    EXPECT_NE(LastShown().find("is not UTF-8 text"), std::string::npos) << LastShown();
}

TEST_F(ShortcutDialogTest, WithoutAListedAccountAndCharacterOrWhereTheFileCannotBeWrittenItSaysSo) {
    Open();
    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Nobody");
    Make();
    EXPECT_TRUE(fakes.shortcuts.files.empty());
    EXPECT_NE(LastShown().find("Choose an account of the Username list and one of its characters first"),
              std::string::npos)
        << LastShown();

    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Mira");
    fakes.shortcuts.reason = "Read-only file system";
    Make();
    EXPECT_TRUE(fakes.shortcuts.files.empty());
    EXPECT_EQ(fakes.messageBox.shown.back().icon, platform::MessageIcon::Warning);
    EXPECT_NE(LastShown().find("could not make the shortcut for 'Mira' of 'guest': Read-only file system."),
              std::string::npos)
        << LastShown();
    EXPECT_NE(LastShown().find(app::ShortcutFileName("guest", "Mira")), std::string::npos) << LastShown();
}

}  // namespace
