#include "e2e/e2e_fixture.h"
#include "game/game_process.h"
#include "platform/linux/proc_fs_process_list.h"

using namespace e2e;

TEST_F(EndToEnd, WebLoginCapturesTheTemplateThenExpressLoginStartsTheGame) {
    StartSite();
    FirstRun();
    std::string main = MainWindow();
    ASSERT_FALSE(main.empty());
    TypePasswordAndCharacter();
    Keys({"Tab", "space"});  // SETTINGS
    ChangeSettings(/*closeBrowser*/ true, /*express*/ false, "0");
    Focus(main);
    Keys({"shift+Tab", "shift+Tab"});  // back to the password box, where Enter is "LOGIN !"
    Keys({"Return"});

    ASSERT_TRUE(orvelin.WaitForExit(60s)) << ReadBytes(root.path() / "orvelin.out");
    EXPECT_EQ(ReadBytes(launcher / "OVlastused.hal"), std::string(kAccount) + "\r\n" + kCharacter + "\r\n");
    std::string capturedTemplate = ReadBytes(launcher / "Hero.def");
    EXPECT_NE(capturedTemplate.find(" \tstring userName = \"demo\"\r\n"), std::string::npos)
        << capturedTemplate;
    EXPECT_NE(capturedTemplate.find("\tbool requireCommandLineParams = false\r\n"), std::string::npos);
    EXPECT_EQ(capturedTemplate.find(kPassword), std::string::npos);
    EXPECT_NE(ReadBytes(game / "client.log").find("started"), std::string::npos);
    // The browser was closed once the game ran.
    EXPECT_TRUE(WaitUntil([&] { return OurBrowsers().empty(); }, 5s));
    EXPECT_EQ(ReadBytes(root.path() / "site.log").find(kPassword), std::string::npos);

    // A later start: express mode on, then "Express  Login" for the same character. The game the site
    // started has ended by then, or express login would first ask whether to write under it.
    platform::ProcFsProcessList processes;
    ASSERT_TRUE(WaitUntil([&] { return !game::IsGameRunning(processes, 1); }, 20s));
    fs::remove(game / "client.log");
    StartOrvelin();
    main = MainWindow();
    ASSERT_FALSE(main.empty());
    Keys({"Tab", "Tab", "Tab", "Tab"});
    Type(kPassword);
    Keys({"Tab", "Tab", "space"});  // the character box already shows Hero; on to SETTINGS
    ChangeSettings(false, /*express*/ true, "");
    Focus(main);
    Keys({"Tab", "space"});  // SETTINGS to the express button
    ASSERT_TRUE(orvelin.WaitForExit(20s)) << ReadBytes(root.path() / "orvelin.out");
    EXPECT_TRUE(
        WaitUntil([&] { return ReadBytes(game / "client.log").find("login=") != std::string::npos; }, 10s));
    std::string clientLog = ReadBytes(game / "client.log");
    EXPECT_NE(clientLog.find("login=accepted"), std::string::npos) << clientLog;
    EXPECT_EQ(clientLog.find(kPassword), std::string::npos);
}
