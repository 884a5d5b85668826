#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "app/login_app.h"
#include "app/remembered_passwords.h"
#include "login_dialog_fixture.h"

namespace {

namespace fs = std::filesystem;
using Call = fakes::FakeKeyring::Call;
using Status = platform::KeyringResult::Status;

// Two accounts with a character each, express mode on and a template for both characters.
class KeyringDialogTest : public LoginDialogTest {
protected:
    void SetUp() override {
        fakes.drives.root = (dir.path() / "drive_c").string();
        prefsFile = dir.path() / "drive_c" / "Program Files" / "Artifact Entertainment" / "horizons" /
                    "ClientPrefs.def";
        fs::create_directories(prefsFile.parent_path());
        Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nacc\r\nother\r\n");
        Write("OVlastused.hal", "acc\r\nHero\r\n");
        Write("acc", "Hero\r\n");
        Write("other", "Zed\r\n");
        Write("Hero.def", "\tstring password = \"\"\r\n");
        Write("Zed.def", "\tstring password = \"\"\r\n");
    }
    void RememberOn() { Write(app::kRememberFileName, "on\r\n"); }
    std::string PasswordBox() {
        return testsupport::EditOf(*dialog, res::IDC_PASSWORD)->text().toStdString();
    }
    const framework::SystemMenu::Item& RememberEntry() {
        const auto& items = dialog->GetSystemMenu(false)->items();
        return items[items.size() - 2];  // the shortcut entry follows it
    }
    std::vector<Call>& calls() { return fakes.fakeKeyring.calls; }
    // Picks the account of that item from the list, as closing the drop-down on it does.
    void Choose(int item) {
        dialog->m_cbUsername.SetCurSel(item);
        dialog->OnAccountCloseUp();
    }

    fs::path prefsFile;
};

TEST_F(KeyringDialogTest, OffByDefaultTheKeyringIsNeverAskedAndTheEntryIsUnchecked) {
    fakes.fakeKeyring.passwords["acc"] = "stored";
    Open();
    const auto& items = dialog->GetSystemMenu(false)->items();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[items.size() - 3].text, "&About ORVELIN...");
    EXPECT_EQ(RememberEntry().id, app::kRememberPasswordsCommand);
    EXPECT_EQ(RememberEntry().text, "Remember &passwords");
    EXPECT_TRUE(RememberEntry().checkable);
    EXPECT_FALSE(RememberEntry().checked);
    EXPECT_EQ(PasswordBox(), "");
    Choose(0);
    EXPECT_EQ(PasswordBox(), "");
    testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "typed");
    Click(res::IDC_EXPRESS);
    EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(fakes.fakeKeyring.passwords.size(), 1u);
    EXPECT_FALSE(Exists(app::kRememberFileName));
    EXPECT_EQ(Read("OV.ini"), "1500\r\n30\r\n0\r\n1\r\n0\r\nacc\r\nother\r\n");
}

// The entry as the player meets it: a right click opens the menu, which shows it with its check mark;
// choosing it turns the option over.
TEST_F(KeyringDialogTest, TheMenuShowsTheEntryCheckableAndChoosingItTurnsTheOptionOver) {
    RememberOn();
    Open();
    QDialog* window = framework::WindowOf(*dialog);
    std::vector<std::string> seen;  // "text checkable checked" of every entry shown
    auto openMenuAndChoose = [&] {
        seen.clear();
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    seen.push_back(action->text().toStdString() +
                                   (action->isCheckable() ? " checkable" : "") +
                                   (action->isChecked() ? " checked" : ""));
                }
            }
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("Remember &passwords")) {
                    menu->setActiveAction(action);
                }
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), window->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(window, &click);
    };
    openMenuAndChoose();
    ASSERT_FALSE(seen.empty());
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[seen.size() - 3], "&About ORVELIN...");
    EXPECT_EQ(seen[seen.size() - 2], "Remember &passwords checkable checked");
    EXPECT_EQ(seen.back(), "Make a desktop &shortcut...");
    EXPECT_EQ(fakes.messageBox.asked.size(), 1u);  // turning it off asks first
    EXPECT_EQ(Read(app::kRememberFileName), "off\r\n");
    openMenuAndChoose();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[seen.size() - 2], "Remember &passwords checkable");
    EXPECT_EQ(Read(app::kRememberFileName), "on\r\n");
}

// On: the start-up restore and each close-up fill the box; an express login uses what was typed and
// never stores it, as the game starting proves nothing of the password.
TEST_F(KeyringDialogTest, OnTheBoxIsFilledForTheAccountChosenAndAnExpressLoginKeepsTheStoredPassword) {
    RememberOn();
    fakes.fakeKeyring.passwords["acc"] = "old";
    Open();
    EXPECT_TRUE(RememberEntry().checked);
    EXPECT_EQ(PasswordBox(), "old");
    Choose(1);  // "other", of which the keyring knows nothing: the filled password goes
    EXPECT_EQ(PasswordBox(), "");
    testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "mine");
    Choose(1);  // and what the player typed stays
    EXPECT_EQ(PasswordBox(), "mine");
    Choose(0);
    EXPECT_EQ(PasswordBox(), "old");
    EXPECT_EQ(calls(), (std::vector<Call>{
                           {"lookup", "acc"}, {"lookup", "other"}, {"lookup", "other"}, {"lookup", "acc"}}));

    // Neither a start that fails nor one that starts the game with another password (a typo, maybe)
    // replaces the stored one; the game gets what was typed.
    testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "new");
    fakes.launcher.checkResult = fakes::FakeLauncher::Failure(platform::StartResult::Cause::NotFound);
    Click(res::IDC_EXPRESS);
    EXPECT_EQ(fakes.fakeKeyring.passwords.at("acc"), "old");
    fakes.launcher.checkResult = {};
    Click(res::IDC_EXPRESS);
    EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"new\"\r\n");
    EXPECT_EQ(fakes.fakeKeyring.passwords.at("acc"), "old");
    // Nor is a first one stored for an account without one: it would be as unproven.
    Choose(1);
    testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "first");
    Click(res::IDC_EXPRESS);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"first\"\r\n");
    EXPECT_EQ(fakes.fakeKeyring.passwords.count("other"), 0u);
    for (const Call& call : calls()) {
        EXPECT_NE(call.what, "store") << call.account;
    }
}

// LOGIN ! against the fake site: the login form, then the page the site answers it with.
class WebLoginKeyringTest : public KeyringDialogTest {
protected:
    WebLoginKeyringTest() : webServices(WithSite()) {}
    platform::Services WithSite() {
        fakes.automation = &fakes.browsers;
        return fakes.services();
    }
    void Open() {
        dialog = std::make_unique<app::LoginDialog>(nullptr, webServices);
        ASSERT_TRUE(dialog->Create());
        testsupport::Activate(*dialog);
    }
    void TearDown() override { dialog.reset(); }  // the browser object goes before the fake world

    platform::Services webServices;
};

// The typed password is kept once the site took it (its character page followed the form), however the
// run ends after that; a sign-in the site refused keeps the stored one.
TEST_F(WebLoginKeyringTest, ThePasswordIsKeptOnceTheSiteTookTheSignInHoweverTheRunEnds) {
    using fakes::Input;
    using fakes::Tag;
    RememberOn();
    struct Case {
        const char* what;
        std::vector<fakes::FakeNode> answer;  // what the site shows once the form is sent
        const char* kept;
        int exitStatus;
    };
    const Case cases[] = {
        {"the site refused the sign-in", {Tag("H2").Text("Login failed")}, "old", 1},
        {"a refusal whose heading begins with the character's name",
         {Tag("H2").Text("Hero? Wrong password"), Input("text", "user"), Input("password", "pass"),
          Input("button", "btnStart")},
         "old",
         0},
        {"the character page, then no start page", {Tag("DIV").Text("Hero")}, "new", 1},
        {"the whole way",
         {Tag("DIV").Text("Hero"), Input("text", "user"), Input("password", "pass"),
          Input("button", "btnStart")},
         "new",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakes.fakeKeyring.passwords = {{"acc", "old"}};
        fakes.browsers.actions.clear();
        fakes.messageBox.shown.clear();
        Open();
        ASSERT_EQ(PasswordBox(), "old");
        testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "new");
        auto form =
            fakes::MakePage({Input("text", "user").Label("user"), Input("password", "pass").Label("pass"),
                             Input("submit", "go").Label("go")});
        auto answer = fakes::MakePage(c.answer);
        fakes.clock.onSleep = [&](uint32_t) {
            const std::vector<std::string>& done = fakes.browsers.actions;
            const bool sent = std::find(done.begin(), done.end(), "Click go") != done.end();
            fakes.browsers.LastWindow()->page = sent ? answer : form;
        };
        testsupport::PressKey(*dialog, Qt::Key_Return);
        EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
        EXPECT_EQ(dialog->m_exitStatus, c.exitStatus);
        EXPECT_EQ(fakes.fakeKeyring.passwords.at("acc"), c.kept);
        EXPECT_EQ(fakes.messageBox.shown.size(), c.exitStatus == 0 ? 0u : 1u);
    }
}

// What was filled and then changed, or typed over it, was meant for the account it was filled for.
TEST_F(KeyringDialogTest, APasswordTypedForOneAccountIsNotKeptForAnotherWithoutOne) {
    RememberOn();
    fakes.fakeKeyring.passwords["acc"] = "old";
    Open();
    testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "old, changed");
    Choose(0);  // the same account: what the player typed stays
    EXPECT_EQ(PasswordBox(), "old, changed");
    Choose(1);  // "other" has none stored
    EXPECT_EQ(PasswordBox(), "");
    fakes.fakeKeyring.passwords["other"] = "theirs";
    testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "typed");
    Choose(1);
    EXPECT_EQ(PasswordBox(), "typed");
    Choose(0);
    EXPECT_EQ(PasswordBox(), "old");
}

// A keyring that fails when another account is picked leaves it no password of the account before.
TEST_F(KeyringDialogTest, AKeyringFailingAtAnAccountChangeTakesTheOtherAccountsPasswordOut) {
    RememberOn();
    fakes.fakeKeyring.passwords["acc"] = "for acc only";
    Open();
    EXPECT_EQ(PasswordBox(), "for acc only");
    fakes.fakeKeyring.status = Status::Locked;
    Choose(1);
    EXPECT_EQ(PasswordBox(), "");
    EXPECT_EQ(fakes.messageBox.shown.size(), 1u);
}

TEST_F(KeyringDialogTest, TurningOnAndOffTheOffAsksAndForgetsEveryPassword) {
    Open();
    dialog->OnSysCommand(app::kRememberPasswordsCommand, 0);
    EXPECT_TRUE(RememberEntry().checked);
    EXPECT_EQ(Read(app::kRememberFileName), "on\r\n");
    EXPECT_TRUE(fakes.messageBox.asked.empty());
    fakes.fakeKeyring.passwords = {{"acc", "a"}, {"other", "b"}};

    fakes.messageBox.answer = false;  // the player keeps them
    dialog->OnSysCommand(app::kRememberPasswordsCommand, 0);
    ASSERT_EQ(fakes.messageBox.asked.size(), 1u);
    EXPECT_NE(fakes.messageBox.asked[0].text.find("forgets every password"), std::string::npos);
    EXPECT_TRUE(RememberEntry().checked);
    EXPECT_EQ(fakes.fakeKeyring.passwords.size(), 2u);

    fakes.messageBox.answer = true;
    dialog->OnSysCommand(app::kRememberPasswordsCommand, 0);
    EXPECT_FALSE(RememberEntry().checked);
    EXPECT_EQ(Read(app::kRememberFileName), "off\r\n");
    EXPECT_TRUE(fakes.fakeKeyring.passwords.empty());
    EXPECT_EQ(calls().back(), (Call{"forget all", ""}));
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

// A locked or missing keyring is said once; then the dialog works as with the option off.
TEST_F(KeyringDialogTest, AnUnusableKeyringIsToldOnceAndTheLoginGoesOn) {
    for (Status status : {Status::Locked, Status::Absent}) {
        SCOPED_TRACE(static_cast<int>(status));
        fakes.messageBox.shown.clear();
        calls().clear();
        fakes.fakeKeyring.status = status;
        RememberOn();
        Open();
        Choose(1);
        testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "typed");
        Click(res::IDC_EXPRESS);
        EXPECT_EQ(dialog->ModalResult(), framework::IDOK);
        EXPECT_EQ(calls(), (std::vector<Call>{{"lookup", "acc"}}));
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
        const std::string& text = fakes.messageBox.shown[0].text;
        EXPECT_NE(text.find(status == Status::Locked ? "keyring is locked" : "no desktop keyring answers"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Type the password as usual"), std::string::npos);
        EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"typed\"\r\n");
    }
    // Turning the option off then cannot forget: said so, and the option is off all the same.
    Open();
    fakes.messageBox.shown.clear();
    dialog->OnSysCommand(app::kRememberPasswordsCommand, 0);
    EXPECT_FALSE(RememberEntry().checked);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(fakes.messageBox.shown[0].text.find("They stay there"), std::string::npos);
}

// The command line: chosen as in the dialog, the password from the keyring or standard input.
class CommandLineRunTest : public KeyringDialogTest {
protected:
    int Run(app::PlayRequest play) {
        app::LoginApp application(services);
        application.SetCommandLinePlay(play);
        stayedOpen = false;
        testsupport::ModalScript script({{res::IDD_LOGIN_DIALOG, [&](framework::Dialog& dialog) {
                                              // Runs after the command line's turn, if the dialog is still
                                              // up.
                                              stayedOpen = dialog.IsWindowVisible();
                                              readyFor = stayedOpen ? ReadyFor(dialog) : std::string();
                                              if (stayedOpen) {
                                                  testsupport::PressKey(dialog, Qt::Key_Escape);
                                              }
                                          }}});
        char name[] = "orvelin";
        char* argv[] = {name, nullptr};
        int status = application.Run(1, argv);
        error = application.commandLineError();
        return status;
    }
    static app::PlayRequest Express(std::string account, std::string character,
                                    std::optional<std::string> password = std::nullopt) {
        app::PlayRequest play;
        play.account = std::move(account);
        play.character = std::move(character);
        play.passwordFromStdin = password.has_value();
        play.password = std::move(password);
        return play;
    }
    // "account/character/password/focus" as the dialog left them for the player.
    static std::string ReadyFor(framework::Dialog& dialog) {
        const bool focused =
            testsupport::FocusedId(dialog, {framework::IDOK, res::IDC_USERNAME, res::IDC_PASSWORD,
                                            res::IDC_CHARACTER}) == res::IDC_PASSWORD;
        return testsupport::ComboOf(dialog, res::IDC_USERNAME)->currentText().toStdString() + "/" +
               testsupport::ComboOf(dialog, res::IDC_CHARACTER)->currentText().toStdString() + "/" +
               testsupport::EditOf(dialog, res::IDC_PASSWORD)->text().toStdString() + "/" +
               (focused ? "password box" : "elsewhere");
    }
    bool stayedOpen = false;
    std::string readyFor;
    std::string error;
};

TEST_F(CommandLineRunTest, RefusedWithNothingWrittenWhenTheAccountCharacterOrPasswordIsNotThere) {
    RememberOn();
    fakes.fakeKeyring.passwords["acc"] = "stored";
    struct Case {
        app::PlayRequest play;
        const char* error;
    };
    const Case cases[] = {
        {Express("nobody", "Hero"), "there is no account 'nobody' in the Username list"},
        {Express("acc", "Zed"), "the account 'acc' has no character 'Zed'"},
        {Express("other", "Zed"), "no password for the account 'other' in the desktop keyring"},
        {[] {
             app::PlayRequest play = Express("acc", "Hero");
             play.passwordFromStdin = true;  // and none came
             return play;
         }(),
         "no password on standard input"},
    };
    const std::string lastUsed = Read("OVlastused.hal");
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.play), 2) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(stayedOpen);
        EXPECT_FALSE(fs::exists(prefsFile));
        EXPECT_EQ(Read("OVlastused.hal"), lastUsed);
        EXPECT_TRUE(fakes.launcher.calls.empty());
    }
    // With the option off the keyring is not asked, and the message says what to turn on.
    Write(app::kRememberFileName, "off\r\n");
    calls().clear();
    EXPECT_EQ(Run(Express("acc", "Hero")), 2);
    EXPECT_NE(error.find("\"Remember passwords\" is off"), std::string::npos) << error;
    EXPECT_TRUE(calls().empty());
    // Without a settings file there is no list to choose from, and no first-run setup either.
    fs::remove(dir.path() / "OV.ini");
    EXPECT_EQ(Run(Express("acc", "Hero", "pw")), 2);
    EXPECT_NE(error.find("OV.ini"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.path() / "OV.ini"));
}

TEST_F(CommandLineRunTest, ExpressLoginStartsTheGameWithThePasswordOfTheKeyringOrStandardInput) {
    RememberOn();
    fakes.fakeKeyring.passwords["other"] = "from keyring";
    // Letter case as the lists match it; the account is not the last-used one.
    EXPECT_EQ(Run(Express("OTHER", "zed")), 0);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"from keyring\"\r\n");
    ASSERT_EQ(fakes.launcher.calls.size(), 2u);
    EXPECT_EQ(fakes.launcher.calls[1].what, "spawn");

    // Standard input wins over the keyring, which keeps its own: the game starting proves nothing.
    EXPECT_EQ(Run(Express("other", "Zed", "piped")), 0);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"piped\"\r\n");
    EXPECT_EQ(fakes.fakeKeyring.passwords.at("other"), "from keyring");
}

// --express that cannot start the game says why and what to do, and ends; --play then opens the dialog on
// the account and character instead, ready for the password.
TEST_F(CommandLineRunTest, ExpressThatCannotStartSaysWhyAndPlayLeavesTheDialogReady) {
    RememberOn();
    fakes.fakeKeyring.passwords["acc"] = "stored";
    struct Case {
        const char* settings;
        const char* removed;  // a file taken away first, or null
        const char* why;
    };
    const Case cases[] = {
        {"1500\r\n30\r\n0\r\n0\r\n0\r\nacc\r\nother\r\n", nullptr,
         "express login cannot start the game for 'Hero' now. Express mode is off: tick Enable Express Mode "
         "in SETTINGS"},
        {"1500\r\n30\r\n0\r\n1\r\n0\r\nacc\r\nother\r\n", "Hero.def",
         "express login cannot start the game for 'Hero' now. No prefs template for Hero yet: log in once "
         "with LOGIN ! and \"Close IE on Launch\" on"},
    };
    for (const Case& c : cases) {
        Write("OV.ini", c.settings);
        if (c.removed) {
            fs::remove(dir.path() / c.removed);
        }
        EXPECT_EQ(Run(Express("acc", "Hero")), 2);
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(error, c.why);
        EXPECT_FALSE(fs::exists(prefsFile));

        app::PlayRequest play = Express("acc", "Hero");
        play.kind = app::PlayRequest::Kind::Play;
        EXPECT_EQ(Run(play), 2);  // the dialog stayed until Escape
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(error, "");
        EXPECT_EQ(readyFor, "acc/Hero/stored/password box");
        EXPECT_FALSE(fs::exists(prefsFile));
        EXPECT_TRUE(fakes.launcher.calls.empty());
    }
}

// A shortcut made before a password was remembered plays at once once it is.
TEST_F(CommandLineRunTest, PlayStartsTheGameWhenItCanAndElseWaitsForThePassword) {
    RememberOn();
    app::PlayRequest play = Express("acc", "Hero");
    play.kind = app::PlayRequest::Kind::Play;
    EXPECT_EQ(Run(play), 2);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(readyFor, "acc/Hero//password box");

    fakes.fakeKeyring.passwords["acc"] = "stored";
    EXPECT_EQ(Run(play), 0);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"stored\"\r\n");

    play.passwordFromStdin = true;
    play.password = "piped";
    EXPECT_EQ(Run(play), 0);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"piped\"\r\n");
}

// A shortcut names an account and a character of the old code page by their UTF-8 text: the play finds
// them, reads their files by their own bytes, and the game gets the password's very bytes.
TEST_F(CommandLineRunTest, TheTextOfNamesOfTheOldCodePageFindsThemAndTheFilesKeepTheirBytes) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nacc\r\nJos\xe9\r\n");
    Write("Jos\xe9",
          "Ren\xe9"
          "e\r\n");
    Write(
        "Ren\xe9"
        "e.def",
        "\tstring password = \"\"\r\n");
    app::PlayRequest play = Express("Jos\xc3\xa9",
                                    "REN\xc3\xa9"
                                    "e",
                                    "caf\xe9\x80");
    play.kind = app::PlayRequest::Kind::Play;
    EXPECT_EQ(Run(play), 0) << error;
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"caf\xe9\x80\"\r\n");
    EXPECT_EQ(Read("Jos\xe9"),
              "Ren\xe9"
              "e\r\n");
}

TEST_F(CommandLineRunTest, WebLoginRunsWithTheDialogUp) {
    Write("OVlastused.hal", "other\r\nZed\r\n");
    app::PlayRequest play = Express("acc", "Hero", "pw");
    play.kind = app::PlayRequest::Kind::Login;
    // The fake platform can start no browser: the run is told and gives up, as from the dialog.
    EXPECT_EQ(Run(play), 1);
    EXPECT_EQ(Read("OVlastused.hal"), "acc\r\nHero\r\n");
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(fakes.messageBox.shown[0].text.find("could not start a web browser"), std::string::npos);
}

}  // namespace
