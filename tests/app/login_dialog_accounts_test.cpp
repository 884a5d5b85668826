// Managing accounts and characters from the dialog: ADD of a new account, no duplicate characters, the
// express caption that follows the character, and the Shift+Delete removal from either list.

#include <sys/stat.h>

#include <set>

#include "app/express_captions.h"
#include "login_dialog_fixture.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

class AccountsTest : public LoginDialogTest {
protected:
    std::set<std::string> Files() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename());
        return names;
    }
    void Add(const std::string& account, const std::string& character) {
        testsupport::TypeInto(*dialog, res::IDC_USERNAME, account);
        testsupport::TypeInto(*dialog, res::IDC_CHARACTER, character);
        Click(res::IDC_ADD);
    }
    // Drops the list, moves the highlight down to the item and presses Shift+Delete, as the player would.
    void AskToRemove(int id, const std::string& item) {
        QComboBox* combo = testsupport::ComboOf(*dialog, id);
        combo->setFocus();
        testsupport::PressKey(*dialog, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* view = combo->view();
        for (int i = 0; i <= combo->count(); ++i) {
            QModelIndex at = view->currentIndex();
            if (at.isValid() && at.data().toString().toStdString() == item) break;
            testsupport::PressKey(*dialog, Qt::Key_Down);
        }
        testsupport::PressKey(*dialog, Qt::Key_Delete, Qt::ShiftModifier);
        testsupport::Settle();
    }
    void Restart() {
        dialog.reset();
        Open();
    }
    std::string LastQuestion() {
        return fakes.messageBox.asked.empty() ? std::string() : fakes.messageBox.asked.back().text;
    }
};

TEST_F(AccountsTest, AddOfANewAccountJoinsTheListAndTheSettingsFileAndIsThereAtTheNextStart) {
    Write("OV.ini", "250\r\n5\r\n1\r\n1\r\n0\r\nZed\r\nAlexander\r\nALEX\r\n");
    Open();
    dialog->m_retries = 7;  // the settings are written as they stand in the dialog
    Add("alex", "Hero");    // not ALEX: another file, another account
    EXPECT_EQ(Read("alex"), "Hero\r\n");
    EXPECT_FALSE(Exists("ALEX"));
    // In the list's order.
    EXPECT_EQ(Read("OV.ini"), "250\r\n7\r\n1\r\n1\r\n0\r\nALEX\r\nalex\r\nAlexander\r\nZed\r\n");
    EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"ALEX", "alex", "Alexander", "Zed"}));
    // The account added is the one shown, not another that its name begins, letter case ignored.
    EXPECT_EQ(dialog->m_cbUsername.GetCurSel(), 1);
    EXPECT_EQ(dialog->m_cbUsername.GetWindowText(), "alex");
    EXPECT_TRUE(fakes.messageBox.shown.empty());

    // A listed account: its character goes in, the settings file is left as it stands.
    Write("OV.ini", "250\r\n7\r\n1\r\n1\r\n0\r\nalex\r\nZed\r\nExtra\r\n");
    Add("alex", "Sidekick");
    EXPECT_EQ(Read("alex"), "Hero\r\nSidekick\r\n");
    EXPECT_EQ(Read("OV.ini"), "250\r\n7\r\n1\r\n1\r\n0\r\nalex\r\nZed\r\nExtra\r\n");

    Restart();
    EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"alex", "Extra", "Zed"}));
    PickAccount(1);
    EXPECT_EQ(dialog->m_lastUsername, "alex");
    EXPECT_EQ(Items(dialog->m_cbCharacter), (std::vector<std::string>{"Hero", "Sidekick"}));
}

TEST_F(AccountsTest, NamesThatCannotBeTheAccountsFileAreRefusedWithNothingWritten) {
    const std::string settings = "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\n";
    Write("OV.ini", settings);
    Open();
    for (const char* name : {"", "OV.ini", "ov.INI", "OVlastused.hal", "Hero.def", "a/b", "..", "\\x"}) {
        dialog->m_cbUsername.SetWindowText(name);
        testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Hero");
        Click(res::IDC_ADD);
        EXPECT_EQ(Files(), std::set<std::string>{"OV.ini"}) << name;
        EXPECT_EQ(Read("OV.ini"), settings) << name;
        EXPECT_EQ(Items(dialog->m_cbUsername), std::vector<std::string>{"alice"}) << name;
    }
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

TEST_F(AccountsTest, AddOfACharacterTheAccountHoldsWritesNothingAndSelectsIt) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\n");
    Write("OVlastused.hal", "alice\r\nHero\r\n");
    Write("alice", "hero\r\nHero\r\n");  // equal but for letter case: the exchange alone picks the first
    Open();
    ASSERT_EQ(dialog->m_cbCharacter.GetCurSel(), 0);
    Add("alice", "Hero");
    EXPECT_EQ(Read("alice"), "hero\r\nHero\r\n");
    EXPECT_EQ(dialog->m_cbCharacter.GetCurSel(), 1);
    EXPECT_EQ(dialog->m_cbCharacter.GetWindowText(), "Hero");

    Add("alice", "HERO");  // other bytes, another character
    Add("alice", "HERO");
    EXPECT_EQ(Read("alice"), "hero\r\nHero\r\nHERO\r\n");

    // Twice for a new account: one line, and the account joins the list once.
    Add("newbie", "Nova");
    Add("newbie", "Nova");
    EXPECT_EQ(Read("newbie"), "Nova\r\n");
    EXPECT_EQ(Read("OV.ini"), "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\nnewbie\r\n");
    EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"alice", "newbie"}));
}

// Choosing another character, or typing one of the list, sets the caption a press of the express button
// would; nothing is written.
TEST_F(AccountsTest, ExpressCaptionFollowsTheCharacterChosen) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nalice\r\n");
    Write("OVlastused.hal", "alice\r\nBea\r\n");
    Write("alice", "anna\r\nZara\r\nBea\r\n");  // sorted: anna, Bea, Zara
    Write("anna.def", "");
    Write("Zara.def", "");
    const std::set<std::string> files = Files();
    Open();
    ASSERT_EQ(dialog->m_cbCharacter.GetWindowText(), "Bea");
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressLogin);  // not judged at start-up

    auto expectCaption = [&](const char* caption, const char* step) {
        testsupport::Settle();
        EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), caption) << step;
    };
    dialog->m_cbCharacter.SetFocus();
    testsupport::PressKey(*dialog, Qt::Key_Down);  // the closed box: Zara
    expectCaption(app::kExpressLogin, "arrow key");
    testsupport::PressKey(*dialog, Qt::Key_Down, Qt::AltModifier);
    testsupport::PressKey(*dialog, Qt::Key_Up);
    testsupport::PressKey(*dialog, Qt::Key_Return);  // Bea, picked in the list
    expectCaption(app::kExpressUnavailable, "picked");
    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "anna");
    expectCaption(app::kExpressLogin, "typed, in the list");
    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Zed");
    expectCaption(app::kExpressLogin, "typed, not in the list");
    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "ANNA");  // the list's, but ANNA.def is not there
    expectCaption(app::kExpressUnavailable, "typed, other letter case");
    dialog->m_expressMode = 0;
    testsupport::PressKey(*dialog, Qt::Key_Down, Qt::AltModifier);
    testsupport::PressKey(*dialog, Qt::Key_Down);
    testsupport::PressKey(*dialog, Qt::Key_Return);  // Bea, no template, express mode off
    expectCaption(app::kExpressUnavailable, "express mode off, no template");
    testsupport::PressKey(*dialog, Qt::Key_Down, Qt::AltModifier);
    testsupport::PressKey(*dialog, Qt::Key_Up);
    testsupport::PressKey(*dialog, Qt::Key_Return);  // anna: a template, express mode off
    expectCaption(app::kExpressLogin, "express mode off, a template");
    EXPECT_EQ(Files(), files);
}

TEST_F(AccountsTest, RemovingAnAccountAsksThenTakesItOutOfTheListAndTheSettingsFileKeepingItsCharacters) {
    Write("OV.ini", "250\r\n5\r\n0\r\n0\r\n0\r\nalice\r\nbob\r\n");
    Write("alice", "Zara\r\n");
    Open();
    fakes.messageBox.answer = false;
    AskToRemove(res::IDC_USERNAME, "alice");
    ASSERT_EQ(fakes.messageBox.asked.size(), 1u);
    EXPECT_EQ(LastQuestion(),
              "Remove the account \"alice\" from the list?\n\nIts characters stay in the file \"alice\", so "
              "adding the account again with ADD brings them back.");
    EXPECT_EQ(fakes.messageBox.asked[0].caption, "ORVELIN");
    EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(Read("OV.ini"), "250\r\n5\r\n0\r\n0\r\n0\r\nalice\r\nbob\r\n");

    fakes.messageBox.answer = true;
    AskToRemove(res::IDC_USERNAME, "alice");
    EXPECT_EQ(Items(dialog->m_cbUsername), std::vector<std::string>{"bob"});
    EXPECT_EQ(Read("OV.ini"), "250\r\n5\r\n0\r\n0\r\n0\r\nbob\r\n");
    EXPECT_EQ(Read("alice"), "Zara\r\n");
    AskToRemove(res::IDC_USERNAME, "bob");  // no character list: nothing more to tell
    EXPECT_EQ(LastQuestion(), "Remove the account \"bob\" from the list?");
    EXPECT_EQ(Read("OV.ini"), "250\r\n5\r\n0\r\n0\r\n0\r\n");
    EXPECT_TRUE(fakes.messageBox.shown.empty());

    // Adding it back brings its characters back.
    Restart();
    EXPECT_EQ(dialog->m_cbUsername.GetCount(), 0);
    Add("alice", "Zara");
    EXPECT_EQ(Read("alice"), "Zara\r\n");
    Restart();
    PickAccount(1);
    EXPECT_EQ(Items(dialog->m_cbCharacter), std::vector<std::string>{"Zara"});
}

TEST_F(AccountsTest, RemovingACharacterAsksThenTakesItOutOfItsAccountsFileKeepingItsTemplate) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nalice\r\nbob\r\n");
    Write("OVlastused.hal", "alice\r\nanna\r\n");
    Write("alice", "Zara\r\nanna\r\nZara\r\nBea\r\n");
    Write("Zara.def", "prefs\r\n");
    Open();
    fakes.messageBox.answer = false;
    AskToRemove(res::IDC_CHARACTER, "Zara");
    EXPECT_EQ(
        LastQuestion(),
        "Remove the character \"Zara\" from the account \"alice\"?\n\nIts prefs template \"Zara.def\" is "
        "kept, so adding the character again with ADD brings it back.");
    EXPECT_EQ(Read("alice"), "Zara\r\nanna\r\nZara\r\nBea\r\n");

    fakes.messageBox.answer = true;
    AskToRemove(res::IDC_CHARACTER, "Zara");  // every line of it goes, the others keep their order
    EXPECT_EQ(Read("alice"), "anna\r\nBea\r\n");
    EXPECT_EQ(Items(dialog->m_cbCharacter), (std::vector<std::string>{"anna", "Bea"}));
    EXPECT_EQ(Read("Zara.def"), "prefs\r\n");

    // The list is alice's, whatever the username box says now.
    testsupport::TypeInto(*dialog, res::IDC_USERNAME, "bob");
    AskToRemove(res::IDC_CHARACTER, "Bea");
    EXPECT_EQ(LastQuestion(), "Remove the character \"Bea\" from the account \"alice\"?");
    EXPECT_EQ(Read("alice"), "anna\r\n");
    EXPECT_FALSE(Exists("bob"));
    AskToRemove(res::IDC_CHARACTER, "anna");
    EXPECT_EQ(Read("alice"), "");  // the file stays, so the account still has its (empty) list
    EXPECT_TRUE(fakes.messageBox.shown.empty());

    // Adding it back: the template is still there for it.
    Add("alice", "Zara");
    EXPECT_EQ(Read("alice"), "Zara\r\n");
    PickAccount(0);
    EXPECT_EQ(dialog->m_lastUsername, "alice");
    EXPECT_EQ(Items(dialog->m_cbCharacter), std::vector<std::string>{"Zara"});
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressLogin);
}

TEST_F(AccountsTest, RemovingACharacterWhoseFileCannotBeWrittenSaysSoAndKeepsIt) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\n");
    Write("OVlastused.hal", "alice\r\nanna\r\n");
    Write("alice", "anna\r\nBea\r\n");
    testsupport::GiveToChildUser(dir.path() / "alice");
    chmod((dir.path() / "alice").c_str(), 0400);
    testsupport::MakeFolderReadOnlyForChildUser(dir.path());
    testsupport::InChild([&] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        Open();
        AskToRemove(res::IDC_CHARACTER, "Bea");
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
        EXPECT_EQ(
            fakes.messageBox.shown[0].text.find("ORVELIN could not take the character \"Bea\" out of the "
                                                "character list of the account \"alice\", the file "
                                                "\"alice\": Permission denied."),
            0u)
            << fakes.messageBox.shown[0].text;
        EXPECT_EQ(Items(dialog->m_cbCharacter), (std::vector<std::string>{"anna", "Bea"}));
    });
    chmod((dir.path() / "alice").c_str(), 0600);
    EXPECT_EQ(Read("alice"), "anna\r\nBea\r\n");
}

// A settings file that could not be read still holds the player's accounts: a change to the list is kept
// for the session and said so, and the file is left alone.
TEST_F(AccountsTest, ListChangesLeaveASettingsFileThatCouldNotBeReadAlone) {
    fs::create_directory(dir.path() / "OV.ini");
    Open();
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);  // the start-up warning
    Add("newbie", "Nova");
    EXPECT_EQ(Read("newbie"), "Nova\r\n");
    EXPECT_EQ(Items(dialog->m_cbUsername), std::vector<std::string>{"newbie"});
    ASSERT_EQ(fakes.messageBox.shown.size(), 2u);
    const std::string& told = fakes.messageBox.shown[1].text;
    EXPECT_EQ(told.find("The account \"newbie\" is added to the list until ORVELIN ends, but OV.ini does not "
                        "change"),
              0u)
        << told;
    EXPECT_NE(told.find("press OK in SETTINGS"), std::string::npos);

    AskToRemove(res::IDC_USERNAME, "newbie");
    EXPECT_EQ(dialog->m_cbUsername.GetCount(), 0);
    ASSERT_EQ(fakes.messageBox.shown.size(), 3u);
    EXPECT_EQ(fakes.messageBox.shown[2].text.find("The account \"newbie\" is taken out of the list until"),
              0u);
    EXPECT_TRUE(fs::is_directory(dir.path() / "OV.ini"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "OV.ini"));
}

TEST_F(AccountsTest, NewAccountThatCannotBeSavedInTheSettingsFileIsTold) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\n");
    testsupport::GiveToChildUser(dir.path() / "OV.ini");
    chmod((dir.path() / "OV.ini").c_str(), 0400);
    testsupport::MakeFolderReadOnlyForChildUser(dir.path());
    testsupport::InChild([&] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        Open();
        Add("newbie", "Nova");
        EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"alice", "newbie"}));
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
        const std::string& told = fakes.messageBox.shown[0].text;
        EXPECT_EQ(
            told.find("ORVELIN could not write its settings file OV.ini: Permission denied.\n\nThe account "
                      "\"newbie\" is added to the list until ORVELIN ends, but not at the next start."),
            0u)
            << told;
    });
    chmod((dir.path() / "OV.ini").c_str(), 0600);
    EXPECT_EQ(Read("OV.ini"), "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\n");
}

}  // namespace
