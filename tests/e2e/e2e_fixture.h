#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "e2e/desktop.h"
#include "orvelin_config.h"
#include "support/temp_dir.h"

namespace e2e {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

inline const char* const kAccount = "demo";
inline const char* const kPassword = "s3cret \"%pw";
inline const char* const kCharacter = "Hero";

inline std::string SitePort() {
    std::string address = ORVELIN_SITE_ADDRESS;
    size_t colon = address.rfind(':');
    return colon == std::string::npos ? "80" : address.substr(colon + 1);
}

// A player's machine in a temporary folder: the launcher's folder and a Wine prefix holding the game.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        }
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
        for (pid_t pid : OurBrowsers()) {
            kill(pid, SIGTERM);
        }
        WaitUntil([&] { return OurBrowsers().empty(); }, 5s);
    }

    void StartSite(const std::vector<std::string>& faults = {}) {
        std::vector<std::string> arguments{
            "--port",     SitePort(),    "--accounts", (game / "accounts.txt").string(),
            "--game-dir", game.string(), "--log",      (root.path() / "site.log").string()};
        arguments.insert(arguments.end(), faults.begin(), faults.end());
        std::map<std::string, std::string> environment = commonEnvironment;
        environment["HORIZONS_CLIENT_STAY_SECONDS"] = "8";
        site = Program(ORVELIN_SITE_PROGRAM, arguments, root.path(), environment,
                       (root.path() / "site.out").string());
        ASSERT_TRUE(WaitUntil(
            [&] { return ReadBytes(root.path() / "site.out").find("listening") != std::string::npos; }, 10s))
            << ReadBytes(root.path() / "site.out");
    }

    void StartOrvelin(const std::map<std::string, std::string>& extraEnvironment = {},
                      const std::vector<std::string>& arguments = {},
                      const std::string& program = ORVELIN_PROGRAM) {
        std::map<std::string, std::string> environment = commonEnvironment;
        environment["WINEPREFIX"] = prefix.string();
        environment["QT_QPA_PLATFORM"] = "xcb";
        environment["TMPDIR"] = BrowserFolder();
        for (const auto& [name, value] : extraEnvironment) {
            environment[name] = value;
        }
        orvelin = Program(program, arguments, launcher, environment, (root.path() / "orvelin.out").string());
    }

    // The program's browsers keep their profiles here, which tells them (and their keepers) from any other
    // browser: Chromium's in --user-data-dir, Firefox's after --profile.
    std::string BrowserFolder() const { return (root.path() / "tmp").string(); }
    std::vector<pid_t> OurBrowsers() const { return ProcessesWith(BrowserFolder() + "/orvelin-browser-"); }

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
        if (toggleCloseBrowser) {
            Keys({"space"});
        }
        Keys({"Tab", "Tab"});
        if (toggleExpress) {
            Keys({"space"});
        }
        Keys({"Tab"});
        if (!timingDelay.empty()) {
            Keys({"ctrl+a"});
            Type(timingDelay);
        }
        Keys({"Return"});
    }

    testsupport::ScopedTempDir root;
    fs::path launcher, prefix, game;
    // Given to both the site and the program, and so to the game client either of them starts.
    std::map<std::string, std::string> commonEnvironment;
    Program site, orvelin;
};

}  // namespace e2e
