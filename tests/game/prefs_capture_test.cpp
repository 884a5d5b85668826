#include "game/prefs_capture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/fake_drive_map.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class CaptureCharacterPrefsTest : public testing::Test {
protected:
    void SetUp() override {
        drives.root = temp.path().string();
        prefsFile = temp.path() / "Program Files/Artifact Entertainment/horizons/ClientPrefs.def";
        fs::create_directories(prefsFile.parent_path());
    }
    testsupport::ScopedTempDir temp;  // also the current directory, where templates go
    fakes::FakeDriveMap drives;
    fs::path prefsFile;
};

TEST_F(CaptureCharacterPrefsTest, WritesTheTemplateBytesForBytes) {
    testsupport::WriteBytes(prefsFile,
                            "[Account]\r\n"
                            " \tstring userName = \"old\"\r\n"
                            "\tstring password = \"secret\"\r\n"
                            "\tstring password = \"second\"\n"
                            "\tbool savePassword = true\n"
                            "\tbool requireCommandLineParams = true\n"
                            "\tbool requireLauncherUpdate = true\n"
                            "\tstring username = \"lower\"\n"
                            "\n"
                            "[Network]\n"
                            "\tstring loginServer = \"login.example.net\"\n"
                            "\tstring offlineMessage = \"Lost the internet\"\n"
                            "// userName and netEnabled are set by the launcher\n"
                            "\tbool netEnabled=false");
    game::CaptureCharacterPrefs(drives, "Aldric", "wan\"der%s\\er", 0);
    EXPECT_EQ(testsupport::ReadBytes("Aldric.def"),
              "[Account]\r\n"
              " \tstring userName = \"wan\"der%s\\er\"\r\n"
              "\tstring password = \"\"\r\n"
              "\tstring password = \"\"\r\n"
              "\tbool savePassword = true\r\n"
              "\tbool requireCommandLineParams = false\r\n"
              "\tbool requireLauncherUpdate = true\r\n"
              "\tstring username = \"lower\"\r\n"
              "\r\n"
              "[Network]\r\n"
              "\tstring loginServer = \"login.example.net\"\r\n"
              "\tstring offlineMessage = \"Lost the internet\"\r\n"
              "// userName and netEnabled are set by the launcher\r\n"
              "\tbool netEnabled = true\r\n");
}

TEST_F(CaptureCharacterPrefsTest, SecondCaptureReplacesTheTemplateAndEmptyNameGivesDotDef) {
    testsupport::WriteBytes(prefsFile, "\tbool netEnabled = true\n");
    testsupport::WriteBytes("Aldric.def", "an older and much longer template\r\nwith two lines\r\n");
    game::CaptureCharacterPrefs(drives, "Aldric", "a", 1);
    EXPECT_EQ(testsupport::ReadBytes("Aldric.def"), "\tbool netEnabled = false\r\n");

    game::CaptureCharacterPrefs(drives, "", "a", 0);
    EXPECT_EQ(testsupport::ReadBytes(".def"), "\tbool netEnabled = true\r\n");
}

TEST_F(CaptureCharacterPrefsTest, CapturesNothingWithoutSourceOrUsableName) {
    testsupport::WriteBytes("Aldric.def", "kept\r\n");
    game::CaptureCharacterPrefs(drives, "Aldric", "a", 0);  // no game preference file yet
    EXPECT_EQ(testsupport::ReadBytes("Aldric.def"), "kept\r\n");

    testsupport::WriteBytes(prefsFile, " \tstring userName = \"x\"\n");
    fs::create_directories("sub");
    for (const char* character : {"sub/Aldric", "..\\Aldric", "Al\ndric"})
        game::CaptureCharacterPrefs(drives, character, "a", 0);
    EXPECT_FALSE(fs::exists("sub/Aldric.def"));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Aldric.def", "Program Files", "sub"}));
}

// The template comes from the preference file in the prefix chosen for the game.
TEST_F(CaptureCharacterPrefsTest, CapturesFromThePrefixThatHoldsTheGame) {
    testsupport::WriteBytes(prefsFile, "\tbool netEnabled = false\n");
    const std::string found = (temp.path() / "bottle").string();
    const fs::path foundPrefs =
        found + "/drive_c/Program Files/Artifact Entertainment/horizons/ClientPrefs.def";
    fs::create_directories(foundPrefs.parent_path());
    testsupport::WriteBytes(foundPrefs, "\tstring password = \"kept by the game\"\n");
    drives.search = {true, {found}};
    game::CaptureCharacterPrefs(drives, "Aldric", "a", 0);
    EXPECT_EQ(drives.chosen.size(), 1u);
    EXPECT_EQ(testsupport::ReadBytes("Aldric.def"), "\tstring password = \"\"\r\n");
}

}  // namespace
