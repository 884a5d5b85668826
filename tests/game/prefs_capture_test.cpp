/*
 * Runs the capture that copies the game's preference file line by line into a template named after
 * the character, and compares the result byte for byte. The fixture points a fake drive map at a
 * temporary directory and makes the folder of the preference file, so a test has only to write the
 * source, call the capture and read the template from the current directory. Failed captures are
 * judged by the outcome, file and reason in the returned result. One test without the fixture
 * feeds such results straight into the function that words them for the player.
 */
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
        // Only the folders are made. The preference file stays missing until a test writes it, and
        // the failure test needs that for its first capture.
        fs::create_directories(prefsFile.parent_path());
    }
    testsupport::ScopedTempDir temp;  // also the current directory, where templates go
    fakes::FakeDriveMap drives;
    fs::path prefsFile;
};

TEST_F(CaptureCharacterPrefsTest, WritesTheTemplateBytesForBytes) {
    // The source mixes \r\n and \n endings and its last line has none, while the template must end
    // each of its 14 lines in \r\n.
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
    // The quote, the %s and the backslash in the account name must arrive as they are, neither
    // escaped nor taken as a format. The closing 0 is the discovery mode that turns netEnabled on.
    game::CaptureCharacterPrefs(drives, "Aldric", "wan\"der%s\\er", 0);
    // Both password lines are emptied, not just the first, and "username" keeps its value because
    // keys are compared with their letter case.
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
    // The older template is longer than the new one, so bytes left behind by writing over it
    // without truncating would show up in the comparison.
    testsupport::WriteBytes("Aldric.def", "an older and much longer template\r\nwith two lines\r\n");
    game::CaptureCharacterPrefs(drives, "Aldric", "a", 1);
    EXPECT_EQ(testsupport::ReadBytes("Aldric.def"), "\tbool netEnabled = false\r\n");

    // An empty name is not refused: the file name is then the bare extension.
    game::CaptureCharacterPrefs(drives, "", "a", 0);
    EXPECT_EQ(testsupport::ReadBytes(".def"), "\tbool netEnabled = true\r\n");
}

// Each way a capture writes nothing says which file and why, and leaves the previous template whole.
TEST_F(CaptureCharacterPrefsTest, CapturesNothingWithoutSourceOrUsableNameAndSaysWhy) {
    using Outcome = game::CaptureResult::Outcome;
    // This content is the witness for the failures below: it must still be there after a capture
    // that could not read its source.
    testsupport::WriteBytes("Aldric.def", "kept\r\n");
    game::CaptureResult result = game::CaptureCharacterPrefs(drives, "Aldric", "a", 0);  // no prefs yet
    EXPECT_EQ(result.outcome, Outcome::PrefsNotRead);
    EXPECT_EQ(result.file, prefsFile.string());
    EXPECT_EQ(result.reason, "No such file or directory");

    // A read error after the open: nothing of the unfinished template is left.
    fs::create_symlink("/proc/self/mem", prefsFile);
    // On Linux /proc/self/mem opens, but reading it from offset 0 fails because nothing is mapped
    // there, so the error comes only once the capture is under way. The test asks just for some
    // reason, not for its wording.
    result = game::CaptureCharacterPrefs(drives, "Aldric", "a", 0);
    EXPECT_EQ(result.outcome, Outcome::PrefsNotRead);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(testsupport::ReadBytes("Aldric.def"), "kept\r\n");
    // This removes the link, not its target. Were it left, the next write to prefsFile would go
    // through it to /proc/self/mem.
    fs::remove(prefsFile);

    testsupport::WriteBytes(prefsFile, " \tstring userName = \"x\"\n");
    // With this folder in place "sub/Aldric.def" could be created, so its refusal comes from the
    // check of the name and not from a missing folder.
    fs::create_directories("sub");
    // The first three names are refused with the program's own wording, the backslash too,
    // although Linux allows it in a file name. The last gives 304 bytes with ".def", over the
    // usual limit of 255, and its reason is the system's error text.
    const struct {
        std::string character;
        std::string reason;
    } names[] = {
        {"sub/Aldric", "a name with / or \\ in it would be a file in another folder"},
        {"..\\Aldric", "a name with / or \\ in it would be a file in another folder"},
        {"Al\ndric", "it holds a control character, such as a tab"},
        {std::string(300, 'A'), "File name too long"},
    };
    for (const auto& c : names) {
        result = game::CaptureCharacterPrefs(drives, c.character, "a", 0);
        EXPECT_EQ(result.outcome, Outcome::TemplateNotWritten) << c.character;
        EXPECT_EQ(result.file, c.character + ".def");
        EXPECT_EQ(result.reason, c.reason);
    }
    EXPECT_FALSE(fs::exists("sub/Aldric.def"));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(temp.path())) {
        files.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    // A partly written or temporary file left by a refused capture would appear here as an extra
    // name.
    EXPECT_EQ(files, (std::vector<std::string>{"Aldric.def", "Program Files", "sub"}));
    // The same source with a usable name succeeds, so the refusals above were due to the names
    // alone.
    EXPECT_TRUE(game::CaptureCharacterPrefs(drives, "Aldric", "a", 0).Written());
}

TEST(CaptureFailureText, SaysWhatWasNotSavedWhatIsKeptAndWhatToDo) {
    using Outcome = game::CaptureResult::Outcome;
    // The flag after the character's name picks the advice: true says the earlier template still
    // serves express login, false that this character cannot start until one is saved.
    EXPECT_EQ(game::CaptureFailureText({Outcome::TemplateNotWritten, "Aldric.def", "Permission denied"},
                                       "Aldric", true),
              "The game was started, but ORVELIN could not save the prefs template of the character "
              "\"Aldric\": the file \"Aldric.def\" could not be written: Permission denied.\n\nThe template "
              "saved before stays as it was, and express login uses it. Check that you may write in "
              "ORVELIN's folder (its owner and permissions, and free space) and that the character's name is "
              "short enough to be a file name, then log in with LOGIN ! once more.");
    EXPECT_EQ(
        game::CaptureFailureText({Outcome::PrefsNotRead, "/w/ClientPrefs.def", "No such file or directory"},
                                 "Aldric", false),
        "The game was started, but ORVELIN could not save the prefs template of the character "
        "\"Aldric\": it could not read the game's preference file\n/w/ClientPrefs.def\nNo such file or "
        "directory.\n\nUntil it is saved, express login cannot start this character. Check that the "
        "game is installed where ORVELIN looks for it, then log in with LOGIN ! once more.");
}

// The template comes from the preference file in the prefix chosen for the game.
TEST_F(CaptureCharacterPrefsTest, CapturesFromThePrefixThatHoldsTheGame) {
    // The default place holds a preference file as well. Reading that one by mistake would put a
    // netEnabled line into the template.
    testsupport::WriteBytes(prefsFile, "\tbool netEnabled = false\n");
    const std::string found = (temp.path() / "bottle").string();
    const fs::path foundPrefs =
        found + "/drive_c/Program Files/Artifact Entertainment/horizons/ClientPrefs.def";
    fs::create_directories(foundPrefs.parent_path());
    testsupport::WriteBytes(foundPrefs, "\tstring password = \"kept by the game\"\n");
    drives.search = {true, {found}};
    game::CaptureCharacterPrefs(drives, "Aldric", "a", 0);
    // One capture settles on a prefix exactly once.
    EXPECT_EQ(drives.chosen.size(), 1u);
    EXPECT_EQ(testsupport::ReadBytes("Aldric.def"), "\tstring password = \"\"\r\n");
}

}  // namespace
