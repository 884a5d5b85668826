#include "game/express_login.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fakes/fake_drive_map.h"
#include "fakes/fake_launcher.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class LaunchExpressTest : public testing::Test {
protected:
    void SetUp() override {
        drives.root = temp.path().string();
        prefsFile = temp.path() / "Program Files/Artifact Entertainment/horizons/ClientPrefs.def";
        fs::create_directories(prefsFile.parent_path());
    }
    testsupport::ScopedTempDir temp;  // also the current directory, where templates are
    fakes::FakeDriveMap drives;
    fakes::FakeLauncher launcher;
    fs::path prefsFile;
};

TEST_F(LaunchExpressTest, WritesThePreferenceFileThenStartsTheClientFromItsFolder) {
    const std::string templateBytes =
        " \tstring userName = \"wanderer\"\r\n"
        "\tstring password = \"\"\r\n"
        "\tbool savePassword = true\r\n"
        "// The password is only kept when savePassword is true.\r\n"
        "\tstring Password = \"other\"\r\n"
        "\r\n"
        "\tstring password = \"left from an old template\"\n"
        "\tbool netEnabled = true";
    testsupport::WriteBytes("Aldric.def", templateBytes);
    const std::string expected =
        " \tstring userName = \"wanderer\"\r\n"
        "\tstring password = \"p\"%d\\x%\"\r\n"
        "\tbool savePassword = true\r\n"
        "// The password is only kept when savePassword is true.\r\n"
        "\tstring Password = \"other\"\r\n"
        "\r\n"
        "\tstring password = \"p\"%d\\x%\"\r\n"
        "\tbool netEnabled = true\r\n";
    std::string seenAtStart;
    launcher.onSpawn = [&] { seenAtStart = testsupport::ReadBytes(prefsFile); };

    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "p\"%d\\x%");
    EXPECT_TRUE(result.started());
    EXPECT_EQ(seenAtStart, expected);  // complete before the client starts
    struct stat info;
    ASSERT_EQ(stat(prefsFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_EQ(launcher.calls[0].what, "chdir");
    EXPECT_EQ(launcher.calls[0].path, drives.root + "/Program Files/Artifact Entertainment/Horizons");
    EXPECT_EQ(launcher.calls[1].what, "spawn");
    EXPECT_EQ(launcher.calls[1].path, "horizons.exe");
    EXPECT_EQ(launcher.calls[1].arguments, std::vector<std::string>{"horizons.exe"});
    EXPECT_EQ(testsupport::ReadBytes("Aldric.def"), templateBytes);  // the template is only read

    // A failed change of directory or start goes unnoticed, and a second run writes the same file.
    launcher.chdirSucceeds = launcher.spawnSucceeds = false;
    EXPECT_TRUE(game::LaunchExpress(drives, launcher, "Aldric", "p\"%d\\x%").started());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), expected);
}

// An empty character box names the template ".def"; an empty password gives two quotes side by side.
TEST_F(LaunchExpressTest, EmptyCharacterAndPassword) {
    testsupport::WriteBytes(".def", "\tstring password = \"x\"\r\n");
    EXPECT_TRUE(game::LaunchExpress(drives, launcher, "", "").started());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"\"\r\n");
}

TEST_F(LaunchExpressTest, UnwritablePreferenceFileStartsNothing) {
    testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n");
    fs::remove_all(temp.path() / "Program Files");  // no game folder
    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
    EXPECT_EQ(result.outcome, game::ExpressLaunchResult::Outcome::PrefsNotWritable);
    EXPECT_EQ(result.fileName, prefsFile.string());
    EXPECT_FALSE(result.reason.empty());
    EXPECT_TRUE(launcher.calls.empty());
    const std::string text = game::ExpressFailureText(result);
    EXPECT_NE(text.find(prefsFile.string()), std::string::npos);
    EXPECT_NE(text.find(result.reason), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST_F(LaunchExpressTest, UnreadableTemplateLeavesThePreferenceFileAsItWas) {
    testsupport::WriteBytes(prefsFile, "the previous preferences\r\n");
    for (const char* character : {"Aldric", "sub/Aldric"}) {
        game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, character, "secret");
        EXPECT_EQ(result.outcome, game::ExpressLaunchResult::Outcome::TemplateNotReadable) << character;
        EXPECT_EQ(result.fileName, std::string(character) + ".def");
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "the previous preferences\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(prefsFile.parent_path()), fs::directory_iterator()), 1);
}

}  // namespace
