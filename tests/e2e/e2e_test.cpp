#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/desktop.h"
#include "orvelin_config.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace e2e;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

const char* const kAccount = "demo";
const char* const kPassword = "s3cret \"%pw";
const char* const kCharacter = "Hero";

std::string SitePort() {
    std::string address = ORVELIN_SITE_ADDRESS;
    size_t colon = address.rfind(':');
    return colon == std::string::npos ? "80" : address.substr(colon + 1);
}

// A player's machine in a temporary folder: the launcher's folder and a Wine prefix holding the game.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        launcher = root.path() / "launcher";
        prefix = root.path() / "wine";
        game = prefix / "drive_c" / "Program Files" / "Artifact Entertainment" / "Horizons";
        fs::create_directories(launcher);
        fs::create_directories(game);
        fs::create_directories(BrowserFolder());
        fs::copy_file(ORVELIN_CLIENT_PROGRAM, game / "horizons.exe");
        fs::copy_file(ORVELIN_SAMPLE_PREFS, game / "ClientPrefs.def");
        WriteBytes(game / "accounts.txt",
                   std::string(kAccount) + "\t" + kPassword + "\t" + kCharacter + ",Sidekick\n");
    }

    void TearDown() override {
        orvelin.Stop();
        site.Stop();
        // Browsers the test left open on purpose are closed now.
        for (pid_t pid : OurBrowsers()) kill(pid, SIGTERM);
        WaitUntil([&] { return OurBrowsers().empty(); }, 5s);
    }

    void StartSite(const std::vector<std::string>& faults = {}) {
        std::vector<std::string> arguments{
            "--port",     SitePort(),    "--accounts", (game / "accounts.txt").string(),
            "--game-dir", game.string(), "--log",      (root.path() / "site.log").string()};
        arguments.insert(arguments.end(), faults.begin(), faults.end());
        site = Program(ORVELIN_SITE_PROGRAM, arguments, root.path(), {{"HORIZONS_CLIENT_STAY_SECONDS", "8"}},
                       (root.path() / "site.out").string());
        ASSERT_TRUE(WaitUntil(
            [&] { return ReadBytes(root.path() / "site.out").find("listening") != std::string::npos; }, 10s))
            << ReadBytes(root.path() / "site.out");
    }

    void StartOrvelin() {
        orvelin = Program(
            ORVELIN_PROGRAM, {}, launcher,
            {{"WINEPREFIX", prefix.string()}, {"QT_QPA_PLATFORM", "xcb"}, {"TMPDIR", BrowserFolder()}},
            (root.path() / "orvelin.out").string());
    }

    // The program's browsers keep their profiles here, which tells them from any other browser.
    std::string BrowserFolder() const { return (root.path() / "tmp").string(); }
    std::vector<pid_t> OurBrowsers() const { return ProcessesWith("--user-data-dir=" + BrowserFolder()); }

    std::string MainWindow() {
        std::string window = WaitForWindow("ORVELIN");
        EXPECT_FALSE(window.empty()) << ReadBytes(root.path() / "orvelin.out");
        Focus(window);
        return window;
    }

    // The first start: the setup dialog takes one account, then the main dialog shows it.
    void FirstRun() {
        StartOrvelin();
        std::string setup = WaitForWindow("Initial Setup of ORVELIN");
        ASSERT_FALSE(setup.empty()) << ReadBytes(root.path() / "orvelin.out");
        Focus(setup);
        Keys({"Tab"});  // from "DONE !" to the first account box
        Type(kAccount);
        Keys({"Return"});
    }

    // From "LOGIN !", where the main dialog opens. Tab order: LOGIN !, Cancel, ADD, username, password,
    // character, SETTINGS, Express.
    void TypePasswordAndCharacter() {
        Keys({"Tab", "Tab", "Tab", "Tab"});
        Type(kPassword);
        Keys({"Tab"});
        Type(kCharacter);
    }

    // In the settings dialog, from its OK button: Close IE on Launch, Discovery Mode, Enable Express Mode,
    // Timing Delay, Retries.
    void ChangeSettings(bool toggleCloseBrowser, bool toggleExpress, const std::string& timingDelay) {
        std::string settings = WaitForWindow("ORVELIN Settings Page");
        ASSERT_FALSE(settings.empty());
        Focus(settings);
        Keys({"Tab"});
        if (toggleCloseBrowser) Keys({"space"});
        Keys({"Tab", "Tab"});
        if (toggleExpress) Keys({"space"});
        Keys({"Tab"});
        if (!timingDelay.empty()) {
            Keys({"ctrl+a"});
            Type(timingDelay);
        }
        Keys({"Return"});
    }

    testsupport::ScopedTempDir root;
    fs::path launcher, prefix, game;
    Program site, orvelin;
};

}  // namespace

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

    // A later start: express mode on, then "Express  Login" for the same character.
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

TEST_F(EndToEnd, SiteWithoutItsFormEndsTheRunWithinItsBudgetAndLeavesTheBrowserOpen) {
    StartSite({"--no-form"});
    // Default settings: 1500 ms delay, 30 retries.
    WriteBytes(launcher / "OV.ini", std::string("1500\r\n30\r\n0\r\n0\r\n0\r\n") + kAccount + "\r\n");
    StartOrvelin();
    std::string main = MainWindow();
    ASSERT_FALSE(main.empty());
    TypePasswordAndCharacter();
    auto pressed = std::chrono::steady_clock::now();
    Keys({"Return"});
    ASSERT_TRUE(orvelin.WaitForExit(60s));
    auto took = std::chrono::steady_clock::now() - pressed;
    // 18.25 s of pauses, plus the browser's start and the page loads.
    EXPECT_GE(took, 18s);
    EXPECT_LT(took, 30s);
    EXPECT_FALSE(OurBrowsers().empty());
    EXPECT_FALSE(fs::exists(launcher / "Hero.def"));
}
