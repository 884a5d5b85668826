/*
 * Runs the whole express login against a built substitute client in a temporary Wine prefix: it
 * captures a character template, launches, and reads the client's log to see whether the account
 * was accepted. The order matters, since the template is written in the starting folder and a
 * successful launch leaves the game folder current.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "game/express_login.h"
#include "game/prefs_capture.h"
#include "platform/linux/posix_launcher.h"
#include "platform/linux/wine_drive_map.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The client's log line for its start without arguments, once it has written one.
std::string WaitForLoginLine(const fs::path& log) {
    // At most 500 waits of 20 ms, about ten seconds; after that the log is returned as it stands,
    // so a failed expectation can print it.
    for (int i = 0; i < 500; ++i) {
        std::string text = testsupport::ReadBytes(log);
        if (text.find("login=") != std::string::npos) {
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return testsupport::ReadBytes(log);
}

TEST(ExpressLaunchEndToEnd, SubstituteClientAcceptsTheAccount) {
#ifndef ORVELIN_SUBSTITUTE_CLIENT
    GTEST_SKIP() << "the substitute client is not built";
#else
    testsupport::ScopedTempDir temp;  // the launcher's folder; restored when the test ends
    const fs::path built = ORVELIN_SUBSTITUTE_CLIENT;
    const fs::path game = temp.path() / "wine/drive_c/Program Files/Artifact Entertainment/Horizons";
    fs::create_directories(game);
    fs::copy_file(built, game / "horizons.exe");
    fs::copy_file(built.parent_path() / "ClientPrefs.def", game / "ClientPrefs.def");
    // The quote, percent sign and backslash would spoil the login if a step on the way escaped
    // them or took them as a format.
    const std::string password = "an\"vil%42\\x";
    testsupport::WriteBytes(game / "accounts.txt", "smith\t" + password + "\tDagna,Eryn\n");

    platform::WineDriveMap drives((temp.path() / "wine").string());
    platform::PosixLauncher launcher;
    game::CaptureCharacterPrefs(drives, "Dagna", "smith", 0);
    // Checked before the launch, because the relative name no longer leads here once the current
    // folder changes.
    ASSERT_TRUE(fs::exists("Dagna.def"));
    EXPECT_EQ(testsupport::ReadBytes("Dagna.def").find(password), std::string::npos);

    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Dagna", password);
    ASSERT_TRUE(result.Started()) << game::ExpressFailureText(result);
    EXPECT_EQ(fs::current_path(), game);

    const std::string log = WaitForLoginLine(game / "client.log");
    EXPECT_NE(log.find("requireCommandLineParams=false"), std::string::npos) << log;
    EXPECT_NE(log.find("account=\"smith\""), std::string::npos) << log;
    EXPECT_NE(log.find("login=accepted"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos);
#endif
}

}  // namespace
