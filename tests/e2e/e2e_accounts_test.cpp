// A new player's account, added from the dialog by keyboard, is there at the next start and logs in.

#include <cstdlib>

#include "e2e/e2e_fixture.h"
#include "e2e/message_box_reader.h"

using namespace e2e;

namespace {

// The display the tests were started on, taken before any test runs: one that starts a display of its
// own may leave DISPLAY pointing at it once it is gone.
const char* const kStartDisplay = std::getenv("DISPLAY");
const std::string kDisplay = kStartDisplay ? kStartDisplay : "";

class Accounts : public EndToEnd {
protected:
    void SetUp() override {
        if (!kDisplay.empty()) {
            setenv("DISPLAY", kDisplay.c_str(), 1);
        }
        EndToEnd::SetUp();
    }
};

TEST_F(Accounts, NewAccountAddedWithAddIsListedAtTheNextStartAndLogsIn) {
    WriteBytes(game / "accounts.txt", std::string(kAccount) + "\t" + kPassword + "\t" + kCharacter +
                                          "\nnewbie\tfresh\tNova,Quill\n");
    // No timing delay, no wait for the game: the run ends once the site has started it.
    const std::string numbers = "0\r\n30\r\n0\r\n0\r\n0\r\n";
    WriteBytes(launcher / "OV.ini", numbers + kAccount + "\r\n");
    StartSite();

    StartOrvelin();
    std::string main = MainWindow();
    ASSERT_FALSE(main.empty());
    // Tab order: LOGIN !, Cancel, ADD, username, password, character, SETTINGS, Express.
    Keys({"Tab", "Tab", "Tab"});
    Type("newbie");
    Keys({"Tab", "Tab"});
    Type("Nova");
    Keys({"shift+Tab", "shift+Tab", "shift+Tab", "space"});  // ADD
    EXPECT_TRUE(WaitUntil([&] { return ReadBytes(launcher / "newbie") == "Nova\r\n"; }, 5s));
    EXPECT_TRUE(WaitUntil(
        [&] { return ReadBytes(launcher / "OV.ini") == numbers + kAccount + "\r\nnewbie\r\n"; }, 5s))
        << ReadBytes(launcher / "OV.ini");
    Keys({"space"});  // ADD again: the character is listed, nothing more is written
    Keys({"Escape"});
    ASSERT_TRUE(orvelin.WaitForExit(10s));
    EXPECT_EQ(orvelin.status(), 2);
    EXPECT_EQ(ReadBytes(launcher / "newbie"), "Nova\r\n");
    EXPECT_FALSE(fs::exists(launcher / "OVlastused.hal"));

    // The next start: the account is the list's second, and picking it loads its character.
    StartOrvelin();
    main = MainWindow();
    ASSERT_FALSE(main.empty());
    Keys({"Tab", "Tab", "Tab", "alt+Down", "Down", "Down", "Return"});
    Keys({"Tab"});
    Type("fresh");
    Keys({"Return"});  // LOGIN !
    ASSERT_TRUE(orvelin.WaitForExit(60s)) << ReadBytes(root.path() / "orvelin.out");
    EXPECT_EQ(orvelin.status(), 0) << ReadBytes(root.path() / "orvelin.out");
    EXPECT_EQ(ReadBytes(launcher / "OVlastused.hal"), "newbie\r\nNova\r\n");
    std::string siteLog = ReadBytes(root.path() / "site.log");
    EXPECT_NE(siteLog.find("login of account \"newbie\""), std::string::npos) << siteLog;
    EXPECT_NE(siteLog.find("client started for account \"newbie\" character \"Nova\""), std::string::npos)
        << siteLog;
}

// Two ORVELINs started in one folder, each adding an account: OV.ini keeps both.
TEST_F(Accounts, TwoProgramsOnOneFolderKeepEachOthersNewAccounts) {
    const std::string numbers = "0\r\n30\r\n0\r\n0\r\n0\r\n";
    WriteBytes(launcher / "OV.ini", numbers + kAccount + "\r\n");
    StartOrvelin();
    Program first = std::move(orvelin);
    std::string firstWindow = WaitForOtherWindow(first.pid(), "", 15s);
    StartOrvelin();
    std::string secondWindow = WaitForOtherWindow(orvelin.pid(), "", 15s);
    ASSERT_FALSE(firstWindow.empty());
    ASSERT_FALSE(secondWindow.empty());
    // Tab order: LOGIN !, Cancel, ADD, username, password, character, SETTINGS, Express.
    auto add = [&](const std::string& window, const std::string& account, const std::string& character) {
        Focus(window);
        Keys({"Tab", "Tab", "Tab"});
        Type(account);
        Keys({"Tab", "Tab"});
        Type(character);
        Keys({"shift+Tab", "shift+Tab", "shift+Tab", "space"});  // ADD
        return WaitUntil([&] { return ReadBytes(launcher / account) == character + "\r\n"; }, 5s);
    };
    ASSERT_TRUE(add(firstWindow, "acctA", "Anna"));
    ASSERT_TRUE(add(secondWindow, "acctB", "Bea"));
    EXPECT_TRUE(WaitUntil(
        [&] { return ReadBytes(launcher / "OV.ini") == numbers + "acctA\r\nacctB\r\n" + kAccount + "\r\n"; },
        5s))
        << ReadBytes(launcher / "OV.ini");
    for (auto [program, window] : {std::pair{&first, firstWindow}, std::pair{&orvelin, secondWindow}}) {
        Focus(window);
        Keys({"Escape"});
        ASSERT_TRUE(program->WaitForExit(10s));
        EXPECT_EQ(program->status(), 2);
    }
}

}  // namespace
