#include <gtest/gtest.h>

#include "login_dialog_fixture.h"

namespace {

// The fake browser world, with a hook that runs when the run makes its browser.
class WatchedRuntime : public platform::AutomationRuntime {
public:
    explicit WatchedRuntime(fakes::FakeAutomation& world) : m_world(world) {}
    bool Initialize() override { return m_world.Initialize(); }
    void Uninitialize() override { m_world.Uninitialize(); }
    bool CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) override {
        if (onCreate) {
            onCreate();
        }
        return m_world.CreateBrowser(browser);
    }
    bool CreateShellWindows(std::unique_ptr<platform::ShellWindows>& windows) override {
        return m_world.CreateShellWindows(windows);
    }
    std::function<void()> onCreate;

private:
    fakes::FakeAutomation& m_world;
};

class LoginCommandTest : public LoginDialogTest {
protected:
    LoginCommandTest() : runtime(fakes.browsers), loginServices(WithRuntime()) {}
    platform::Services WithRuntime() {
        fakes.automation = &runtime;
        return fakes.services();
    }
    void Open() {
        dialog = std::make_unique<app::LoginDialog>(nullptr, loginServices);
        ASSERT_TRUE(dialog->Create());
        testsupport::Activate(*dialog);
    }
    void TearDown() override { dialog.reset(); }  // the browser object goes before the fake world

    void TypeLogin() {
        testsupport::TypeInto(*dialog, 1002, "acc");
        testsupport::TypeInto(*dialog, 1003, "pw");
        testsupport::TypeInto(*dialog, 1004, "Hero");
    }

    WatchedRuntime runtime;
    platform::Services loginServices;
};

TEST_F(LoginCommandTest, RecordsTheAttemptBeforeTheBrowserOpensAndAlwaysEndsTheDialog) {
    Write("OV.ini", "0\r\n0\r\n0\r\n0\r\n0\r\n");
    Write("OVremember.ini", "on\r\n");
    Open();
    TypeLogin();
    std::string lastUsedWhenBrowserOpened;
    runtime.onCreate = [&] { lastUsedWhenBrowserOpened = Read("OVlastused.hal"); };
    // The site never shows its form: the one attempt fails and the run ends.
    testsupport::PressKey(*dialog, Qt::Key_Return);
    EXPECT_EQ(lastUsedWhenBrowserOpened, "acc\r\nHero\r\n");
    EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
    EXPECT_EQ(dialog->m_lastPassword, "pw");
    EXPECT_EQ(fakes.clock.pauses, (std::vector<uint32_t>{1000, 500}));
    ASSERT_EQ(fakes.browsers.windows.size(), 1u);
    EXPECT_EQ(fakes.browsers.windows[0]->quits, 0);
    // A run that never saw the game keeps no password, even with "Remember passwords" on.
    EXPECT_TRUE(fakes.fakeKeyring.passwords.empty());
}

// With no character to choose the site's page offers nothing to click: the dialog says so at once and
// stays, before any browser exists or anything is written.
TEST_F(LoginCommandTest, AnEmptyCharacterIsRefusedBeforeAnyBrowserStarts) {
    Write("OV.ini", "0\r\n30\r\n0\r\n0\r\n1\r\n");
    Open();
    testsupport::TypeInto(*dialog, 1002, "acc");
    testsupport::TypeInto(*dialog, 1003, "pw");
    testsupport::PressKey(*dialog, Qt::Key_Return);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    const std::string& told = fakes.messageBox.shown[0].text;
    EXPECT_EQ(told.rfind("LOGIN ! needs a character: the Character box is empty.", 0), 0u) << told;
    EXPECT_NE(told.find("type the character's name into Character as the site shows it and press ADD"),
              std::string::npos)
        << told;
    EXPECT_TRUE(fakes.browsers.windows.empty());
    EXPECT_EQ(fakes.browsers.initializeCalls, 0);
    EXPECT_TRUE(fakes.clock.pauses.empty());
    EXPECT_FALSE(Exists("OVlastused.hal"));
    EXPECT_EQ(dialog->ModalResult(), 0);  // still open, for the player to choose one
}

// The whole run from the dialog: the typed account goes to the page, the game the start button starts
// is found because "Close IE on Launch" is on (another account's game, running before, is not it), the
// browser is closed and the template is written with the discovery mode.
TEST_F(LoginCommandTest, FoundGameClosesTheBrowserAndCapturesTheTemplate) {
    Write("OV.ini", "0\r\n2\r\n1\r\n0\r\n1\r\n");
    fakes.drives.root = (dir.path() / "drive_c").string();
    const std::filesystem::path game =
        dir.path() / "drive_c" / "Program Files" / "Artifact Entertainment" / "horizons";
    std::filesystem::create_directories(game);
    testsupport::WriteBytes(game / "ClientPrefs.def",
                            " \tstring userName = \"old\"\r\n\tstring password = \"old\"\r\n"
                            "\tbool requireCommandLineParams = true\r\n\tbool netEnabled = true\r\n");
    fakes.processes.Start("init");
    fakes.processes.Start("horizons.exe");
    fakes.browsers.onAction = [&](const std::string& action) {
        if (action == "Click start") {
            fakes.processes.Start("horizons.exe");
        }
    };
    Write("OVremember.ini", "on\r\n");
    Open();
    TypeLogin();
    std::shared_ptr<fakes::FakePage> page = fakes::MakePage(
        {fakes::Input("text", "user").Label("user"), fakes::Input("password", "pass").Label("pass"),
         fakes::Input("submit", "go").Label("go"), fakes::Tag("DIV").Text("Hero").Label("hero"),
         fakes::Input("button", "btnStart").Label("start")});
    fakes.clock.onSleep = [&](uint32_t) { fakes.browsers.LastWindow()->page = page; };
    testsupport::PressKey(*dialog, Qt::Key_Return);

    EXPECT_EQ(page->Element("user").value, "acc");
    EXPECT_EQ(page->Element("pass").value, "pw");
    const std::vector<std::string>& actions = fakes.browsers.actions;
    EXPECT_NE(std::find(actions.begin(), actions.end(), "Click hero"), actions.end());
    EXPECT_EQ(actions.back(), "Quit browser1");
    EXPECT_EQ(fakes.clock.pauses, (std::vector<uint32_t>{1000, 4000}));
    EXPECT_EQ(Read("Hero.def"),
              " \tstring userName = \"acc\"\r\n\tstring password = \"\"\r\n"
              "\tbool requireCommandLineParams = false\r\n\tbool netEnabled = false\r\n");
    EXPECT_EQ(Read("OVlastused.hal"), "acc\r\nHero\r\n");
    EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
    // With "Remember passwords" on, a login that saw the game keeps the password it typed.
    EXPECT_EQ(fakes.fakeKeyring.passwords, (std::map<std::string, std::string>{{"acc", "pw"}}));
}

// The game starts but its template cannot be written: the box says so and the run did not finish. A
// last-used file that cannot be written is only a note in that box; the login goes on all the same.
TEST_F(LoginCommandTest, TemplateThatCannotBeWrittenIsToldAndTheRunEndsWithStatusOne) {
    Write("OV.ini", "0\r\n2\r\n0\r\n0\r\n1\r\n");
    std::filesystem::create_directory(dir.path() / "OVlastused.hal");
    fakes.drives.root = (dir.path() / "drive_c").string();
    const std::filesystem::path game =
        dir.path() / "drive_c" / "Program Files" / "Artifact Entertainment" / "horizons";
    std::filesystem::create_directories(game);
    testsupport::WriteBytes(game / "ClientPrefs.def", "\tbool netEnabled = true\r\n");
    fakes.browsers.onAction = [&](const std::string& action) {
        if (action == "Click start") {
            fakes.processes.Start("horizons.exe");
        }
    };
    for (const std::string& character : {std::string(300, 'H'), std::string("Hero")}) {
        fakes.messageBox.shown.clear();
        Open();
        // The start tells of the last-used file it cannot read; the run's own boxes follow.
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
        fakes.messageBox.shown.clear();
        testsupport::TypeInto(*dialog, 1002, "acc");
        testsupport::TypeInto(*dialog, 1003, "pw");
        dialog->m_cbCharacter.SetWindowText(character);
        std::shared_ptr<fakes::FakePage> page = fakes::MakePage(
            {fakes::Input("text", "user"), fakes::Input("password", "pass"), fakes::Input("submit", "go"),
             fakes::Tag("DIV").Text(character), fakes::Input("button", "btnStart").Label("start")});
        fakes.clock.onSleep = [&](uint32_t) { fakes.browsers.LastWindow()->page = page; };
        testsupport::PressKey(*dialog, Qt::Key_Return);
        EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
        if (character == "Hero") {
            EXPECT_EQ(Read("Hero.def"), "\tbool netEnabled = true\r\n");
            EXPECT_TRUE(fakes.messageBox.shown.empty());  // no box over the game for the last-used file
            EXPECT_EQ(dialog->m_exitStatus, 0);
            break;
        }
        EXPECT_EQ(dialog->m_exitStatus, 1);
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
        const std::string& told = fakes.messageBox.shown[0].text;
        EXPECT_EQ(told.find("The game was started, but ORVELIN could not save the prefs template of the "
                            "character \"" +
                            character + "\": the file \"" + character +
                            ".def\" could not be written: File name too long.\n\nUntil it is saved, express "
                            "login cannot start this character."),
                  0u)
            << told;
        EXPECT_NE(told.find("\n\nNor could ORVELIN save this account and character as the last used, in "
                            "OVlastused.hal: Is a directory."),
                  std::string::npos)
            << told;
        EXPECT_EQ(fakes.messageBox.shown[0].icon, platform::MessageIcon::Warning);
    }
}

// One account's game runs and the site starts none for the next: the run waits out its polls, ends
// as a run that never saw its game, leaves the browser open, writes no template and says why.
TEST_F(LoginCommandTest, AGameRunningBeforeTheStartButtonIsNotTheOneItStarted) {
    Write("OV.ini", "0\r\n2\r\n0\r\n0\r\n1\r\n");
    fakes.drives.root = (dir.path() / "drive_c").string();
    const std::filesystem::path game =
        dir.path() / "drive_c" / "Program Files" / "Artifact Entertainment" / "horizons";
    std::filesystem::create_directories(game);
    testsupport::WriteBytes(game / "ClientPrefs.def", "\tbool netEnabled = true\r\n");
    fakes.processes.Start("horizons.exe");
    Open();
    TypeLogin();
    std::shared_ptr<fakes::FakePage> page = fakes::MakePage(
        {fakes::Input("text", "user"), fakes::Input("password", "pass"), fakes::Input("submit", "go"),
         fakes::Tag("DIV").Text("Hero"), fakes::Input("button", "btnStart").Label("start")});
    fakes.clock.onSleep = [&](uint32_t) { fakes.browsers.LastWindow()->page = page; };
    testsupport::PressKey(*dialog, Qt::Key_Return);

    EXPECT_EQ(fakes.browsers.actions.back(), "Click start");
    EXPECT_EQ(fakes.browsers.windows.at(0)->quits, 0);
    EXPECT_FALSE(Exists("Hero.def"));
    EXPECT_EQ(dialog->m_exitStatus, 1);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    const std::string& told = fakes.messageBox.shown[0].text;
    EXPECT_EQ(told.find("waiting for the game: the game client (horizons.exe) was not seen running after 3 "
                        "checks."),
              0u)
        << told;
    EXPECT_NE(told.find("A game client was already running when the start button was pressed"),
              std::string::npos)
        << told;
}

TEST_F(LoginCommandTest, CaptionShowsTheAttemptAndEscapeEndsTheRunAtOnce) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n1\r\n");
    Open();
    TypeLogin();
    QDialog* window = framework::WindowOf(*dialog);
    std::vector<std::string> captions;
    fakes.clock.onSleep = [&](uint32_t) {
        captions.push_back(window->windowTitle().toStdString());
        if (captions.size() == 3) {
            QTest::keyClick(window, Qt::Key_Escape);
        }
        // Nothing but the cancel reaches the dialog meanwhile.
        if (captions.size() == 2) {
            QTest::keyClicks(framework::ControlOf(*dialog, 1003), "typed");
        }
    };
    testsupport::PressKey(*dialog, Qt::Key_Return);
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(captions[1], "ORVELIN - signing in, attempt 1 of 31");
    EXPECT_EQ(captions[2], "ORVELIN - signing in, attempt 2 of 31");
    EXPECT_EQ(captions.size(), 3u);  // no pause after the cancel
    EXPECT_EQ(window->windowTitle().toStdString(), "ORVELIN");
    EXPECT_EQ(testsupport::EditOf(*dialog, 1003)->text().toStdString(), "pw");
    EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
    EXPECT_EQ(fakes.browsers.windows.at(0)->quits, 0);  // left open, as when the attempts run out
}

class ExpressCommandTest : public LoginDialogTest {
protected:
    void SetUp() override {
        fakes.drives.root = (dir.path() / "drive_c").string();
        gameFolder = dir.path() / "drive_c" / "Program Files" / "Artifact Entertainment" / "horizons";
    }
    void Press() {
        testsupport::TypeInto(*dialog, 1003, "p\"w%");
        testsupport::TypeInto(*dialog, 1004, "Hero");
        Click(1012);
    }
    std::filesystem::path gameFolder;
};

TEST_F(ExpressCommandTest, ThreeOutcomes) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\n");
    Write("Hero.def", "[Login]\r\n\tstring password = \"\"\r\n");
    Open();
    Press();
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), "Express  Deactivated");
    EXPECT_TRUE(fakes.launcher.calls.empty());

    dialog->m_settings.expressMode = 2;
    testsupport::TypeInto(*dialog, 1004, "Nobody");
    Click(1012);
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), "Express  Unavailable");
    EXPECT_TRUE(dialog->IsWindowVisible());

    std::filesystem::create_directories(gameFolder);
    Press();
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), "Express  Login");
    EXPECT_EQ(testsupport::ReadBytes(gameFolder / "ClientPrefs.def"),
              "[Login]\r\n\tstring password = \"p\"w%\"\r\n");
    ASSERT_EQ(fakes.launcher.calls.size(), 2u);
    EXPECT_EQ(fakes.launcher.calls[0].what, "chdir");
    EXPECT_EQ(fakes.launcher.calls[1].arguments, std::vector<std::string>{"horizons.exe"});
    EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
}

TEST_F(ExpressCommandTest, PreferenceFileThatCannotBeWrittenStartsNothingAndSaysWhy) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\n");
    Write("Hero.def", "x\r\n");
    Open();
    Press();  // the game folder does not exist
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(fakes.messageBox.shown[0].text.find("ClientPrefs.def"), std::string::npos);
    EXPECT_EQ(fakes.messageBox.shown[0].text.find("p\"w%"), std::string::npos);
    EXPECT_TRUE(fakes.launcher.calls.empty());
    EXPECT_TRUE(dialog->IsWindowVisible());
}

}  // namespace
