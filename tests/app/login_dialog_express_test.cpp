#include <gtest/gtest.h>

#include "game/express_login.h"
#include "login_dialog_fixture.h"

namespace {

namespace fs = std::filesystem;
using Cause = platform::StartResult::Cause;

// The express button when the game client cannot be started: the box says why, the dialog stays.
class ExpressStartTest : public LoginDialogTest {
protected:
    // Only the prefs file is created on the fake drive. The program is just a path to look for in
    // the message, because the fake launcher decides how a start ends.
    void SetUp() override {
        fakes.drives.root = (dir.path() / "drive_c").string();
        const fs::path game = dir.path() / "drive_c" / "Program Files" / "Artifact Entertainment";
        prefsFile = game / "horizons" / "ClientPrefs.def";
        program = (game / "Horizons" / "horizons.exe").string();
        fs::create_directories(prefsFile.parent_path());
        testsupport::WriteBytes(prefsFile, "the previous preferences\r\n");
        Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\n");
        Write("Hero.def", "\tstring password = \"\"\r\n");
    }
    // Fills in password and character again before clicking, so repeated presses start from the
    // same input.
    void Press() {
        testsupport::TypeInto(*dialog, 1003, "secret");
        testsupport::TypeInto(*dialog, 1004, "Hero");
        Click(1012);
    }
    void ExpectStillOpen() {
        EXPECT_TRUE(dialog->IsWindowVisible());
        EXPECT_NE(dialog->ModalResult(), framework::IDOK);
        EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), "Express  Login");
        // Holds both when nothing was written and when the file was written and then restored.
        EXPECT_EQ(testsupport::ReadBytes(prefsFile), "the previous preferences\r\n");
        EXPECT_EQ(fakes.launcher.currentDirectory, "/home/player/orvelin");
    }
    fs::path prefsFile;
    std::string program;
};

TEST_F(ExpressStartTest, FailedStartIsToldAndTheDialogStaysUntilAStartWorks) {
    Open();
    // A Windows game and no wine: seen before anything is written.
    fakes.launcher.checkResult = fakes::FakeLauncher::Failure(Cause::NoWine, program);
    Press();
    // Stops the test here if no box was shown, since the next line takes the first element.
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    const fakes::FakeMessageBox::Shown& box = fakes.messageBox.shown[0];
    EXPECT_EQ(box.caption, "Express  Login");
    EXPECT_EQ(box.icon, platform::MessageIcon::Error);
    EXPECT_NE(box.text.find("\n" + program + "\n"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("Install Wine (the Debian package wine)"), std::string::npos) << box.text;
    // The typed password must not appear in the error text.
    EXPECT_EQ(box.text.find("secret"), std::string::npos);
    EXPECT_TRUE(fakes.launcher.calls.empty());
    ExpectStillOpen();

    // Wine is there but fails at its exec: the file written for the start is put back.
    fakes.launcher.checkResult = {};
    fakes.launcher.spawnResult =
        fakes::FakeLauncher::Failure(Cause::ExecFailed, program, "Exec format error");
    fakes.launcher.spawnResult.wine = "/usr/bin/wine";
    Press();
    ASSERT_EQ(fakes.messageBox.shown.size(), 2u);
    EXPECT_NE(fakes.messageBox.shown[1].text.find("(Exec format error)"), std::string::npos);
    EXPECT_NE(fakes.messageBox.shown[1].text.find("put back as it was"), std::string::npos);
    ExpectStillOpen();

    fakes.launcher.spawnResult = {};
    Press();
    // The count stays at two because a successful start shows no message.
    EXPECT_EQ(fakes.messageBox.shown.size(), 2u);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"secret\"\r\n");
    EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
}

// Another account's game runs from the same installation: the player is asked before the preference
// file is written; No keeps it and the dialog, with no box after; Yes plays.
TEST_F(ExpressStartTest, AGameRunningFromTheInstallationIsAskedAboutFirst) {
    const platform::RunningProcess running = fakes.processes.Start("horizons.exe");
    Open();
    fakes.messageBox.answer = false;
    Press();
    ASSERT_EQ(fakes.messageBox.asked.size(), 1u);
    EXPECT_EQ(fakes.messageBox.asked[0].caption, "Express  Login");
    EXPECT_EQ(fakes.messageBox.asked[0].text, game::GameRunsQuestion({running}));
    EXPECT_TRUE(fakes.messageBox.shown.empty());
    EXPECT_TRUE(fakes.launcher.calls.empty());
    ExpectStillOpen();

    fakes.messageBox.answer = true;
    Press();
    EXPECT_EQ(fakes.messageBox.asked.size(), 2u);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"secret\"\r\n");
    EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
}

}  // namespace
