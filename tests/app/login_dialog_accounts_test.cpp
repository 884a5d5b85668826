// Managing accounts and characters from the dialog: ADD of a new account, no duplicate characters, the
// express caption that follows the character, and the Shift+Delete removal from either list.

#include <sys/stat.h>

#include <set>

#include "app/express_captions.h"
#include "login_dialog_fixture.h"
#include "store/store.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

class AccountsTest : public LoginDialogTest {
protected:
    std::set<std::string> Files() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            names.insert(entry.path().filename());
        }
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
            if (at.isValid() && at.data().toString().toStdString() == item) {
                break;
            }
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
    // An account change keeps the numbers the file holds, which another ORVELIN may have saved.
    dialog->m_settings.retries = 7;
    Add("alex", "Hero");  // not ALEX: another file, another account
    EXPECT_EQ(Read("alex"), "Hero\r\n");
    EXPECT_FALSE(Exists("ALEX"));
    // In the list's order.
    EXPECT_EQ(Read("OV.ini"), "250\r\n5\r\n1\r\n1\r\n0\r\nALEX\r\nalex\r\nAlexander\r\nZed\r\n");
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
    // The list is not refreshed: the character shows once the account is picked again.
    EXPECT_TRUE(Items(dialog->m_cbCharacter).empty());

    Restart();
    EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"alex", "Extra", "Zed"}));
    PickAccount(1);
    EXPECT_EQ(dialog->m_lastUsername, "alex");
    EXPECT_EQ(Items(dialog->m_cbCharacter), (std::vector<std::string>{"Hero", "Sidekick"}));
}

// Each refusal says why and which names work.
TEST_F(AccountsTest, NamesThatCannotBeTheAccountsFileAreRefusedWithNothingWrittenAndSaid) {
    const std::string settings = "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\n";
    Write("OV.ini", settings);
    Open();
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"OV.ini", "OV.ini is one of ORVELIN's own files"},
        {"ov.INI", "OV.ini is one of ORVELIN's own files (letter case aside)"},
        {"OVlastused.hal", "OVlastused.hal is one of ORVELIN's own files"},
        {"Hero.def", "a name that ends in .def is a character's prefs template"},
        {"a/b", "a name with / or \\ in it would be a file in another folder"},
        {"\\x", "a name with / or \\ in it would be a file in another folder"},
        {"..", "\".\" and \"..\" stand for folders"},
    };
    for (const auto& c : cases) {
        fakes.messageBox.shown.clear();
        dialog->m_cbUsername.SetWindowText(c.name);
        testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Hero");
        Click(res::IDC_ADD);
        EXPECT_EQ(Files(), std::set<std::string>{"OV.ini"}) << c.name;
        EXPECT_EQ(Read("OV.ini"), settings) << c.name;
        EXPECT_EQ(Items(dialog->m_cbUsername), std::vector<std::string>{"alice"}) << c.name;
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u) << c.name;
        const std::string& told = fakes.messageBox.shown[0].text;
        EXPECT_EQ(told.find("ORVELIN cannot add the account \"" + std::string(c.name) + "\": " + c.why), 0u)
            << told;
        EXPECT_NE(told.find("without / or \\ or control characters, not . or .., not OV.ini, "
                            "OVlastused.hal or OVremember.ini, and not ending in .def. Nothing was saved."),
                  std::string::npos)
            << told;
    }
    fakes.messageBox.shown.clear();
    dialog->m_cbUsername.SetWindowText("");
    Click(res::IDC_ADD);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(fakes.messageBox.shown[0].text.find("ADD needs an account: the Username box is empty."), 0u);
    EXPECT_EQ(Files(), std::set<std::string>{"OV.ini"});
}

// The character list stays as it was loaded: a character added shows up once the account is picked
// again, or at the next start.
TEST_F(AccountsTest, AddDoesNotRefreshTheCharacterList) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\nbob\r\n");
    Write("OVlastused.hal", "alice\r\nanna\r\n");
    Write("alice", "anna\r\nBea\r\n");
    Write("bob", "Carl\r\n");
    Open();
    Add("bob", "Dora");  // another account's: the list holds alice's all the same
    Add("alice", "Cara");
    EXPECT_EQ(Read("alice"), "anna\r\nBea\r\nCara\r\n");
    EXPECT_EQ(Read("bob"), "Carl\r\nDora\r\n");
    EXPECT_EQ(Items(dialog->m_cbCharacter), (std::vector<std::string>{"anna", "Bea"}));
    EXPECT_EQ(dialog->m_cbCharacter.GetWindowText(), "Cara");
    PickAccount(0);
    EXPECT_EQ(Items(dialog->m_cbCharacter), (std::vector<std::string>{"anna", "Bea", "Cara"}));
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
    dialog->m_settings.expressMode = 0;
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

// Two dialogs on one folder, as two ORVELINs started there: what one adds or removes is kept by the
// other's saves, and neither brings back what it removed itself.
TEST_F(AccountsTest, TwoDialogsOnOneFolderKeepEachOthersChanges) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\ndemo\r\nold\r\n");
    Open();
    std::unique_ptr<app::LoginDialog> other = std::move(dialog);
    Open();
    auto inOther = [&](const std::function<void()>& step) {
        std::swap(dialog, other);
        testsupport::Activate(*dialog);
        step();
        std::swap(dialog, other);
        testsupport::Activate(*dialog);
    };
    Add("acctA", "Anna");
    inOther([&] { Add("acctB", "Bea"); });
    EXPECT_EQ(Read("OV.ini"), "1500\r\n30\r\n0\r\n0\r\n0\r\nacctA\r\nacctB\r\ndemo\r\nold\r\n");
    // The other's list takes in what this one added.
    EXPECT_EQ(Items(other->m_cbUsername), (std::vector<std::string>{"acctA", "acctB", "demo", "old"}));

    AskToRemove(res::IDC_USERNAME, "old");
    inOther([&] {
        Add("acctC", "Cara");
        AskToRemove(res::IDC_USERNAME, "demo");
    });
    EXPECT_EQ(Read("OV.ini"), "1500\r\n30\r\n0\r\n0\r\n0\r\nacctA\r\nacctB\r\nacctC\r\n");
    // SETTINGS here writes this dialog's numbers with the list as both left it.
    testsupport::ModalScript ok({{res::IDD_SETTINGS, [](framework::Dialog& d) {
                                      testsupport::TypeInto(d, res::IDC_TIMING_DELAY, "900");
                                      testsupport::PressKey(d, Qt::Key_Return);
                                  }}});
    Click(res::IDC_SETTINGS);
    EXPECT_EQ(Read("OV.ini"), "900\r\n30\r\n0\r\n0\r\n0\r\nacctA\r\nacctB\r\nacctC\r\n");
    EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"acctA", "acctB", "acctC"}));
    EXPECT_TRUE(fakes.messageBox.shown.empty());
    other.reset();
}

// Saves that fail, for an unprivileged player: each is told, naming the file and the reason, and a new
// account joins the list and OV.ini only once its character is saved.
TEST_F(AccountsTest, AddThatCannotSaveItsCharacterSaysSoAndSavesNothing) {
    const std::string settings = "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\n";
    const struct {
        const char* what;
        const char* account;
        bool folderReadOnly;  // else alice's file is root's (or, not run as root, read-only)
        const char* told;
    } cases[] = {
        {"a new account in a read-only folder", "newbie", true,
         "ORVELIN could not add the character \"Nova\" to the account \"newbie\": its character list, the "
         "file \"newbie\", could not be written: Permission denied.\n\nNothing was saved, and the account is "
         "not added to the list."},
        {"an account file of another user", "alice", false,
         "ORVELIN could not add the character \"Nova\" to the account \"alice\": its character list, the "
         "file \"alice\", could not be written: Permission denied.\n\nNothing was saved. Check"},
    };
    for (const auto& c : cases) {
        testsupport::ScopedTempDir folder;
        testsupport::WriteBytes("OV.ini", settings);
        testsupport::WriteBytes("alice", "anna\r\n");
        testsupport::GiveToChildUser(folder.path() / "OV.ini");
        testsupport::GiveToChildUser(folder.path());
        if (c.folderReadOnly) {
            testsupport::GiveToChildUser(folder.path() / "alice");
            testsupport::MakeFolderReadOnlyForChildUser(folder.path());
        } else if (!testsupport::RunningAsRoot()) {
            chmod("alice", 0444);
        }
        testsupport::InChild([&] {
            ASSERT_TRUE(testsupport::BecomeUnprivileged());
            Open();
            Add(c.account, "Nova");
            EXPECT_EQ(Items(dialog->m_cbUsername), std::vector<std::string>{"alice"}) << c.what;
            ASSERT_EQ(fakes.messageBox.shown.size(), 1u) << c.what;
            EXPECT_EQ(fakes.messageBox.shown[0].text.find(c.told), 0u) << fakes.messageBox.shown[0].text;
            dialog.reset();
        });
        EXPECT_EQ(testsupport::ReadBytes("OV.ini"), settings) << c.what;
        EXPECT_EQ(testsupport::ReadBytes("alice"), "anna\r\n") << c.what;
        EXPECT_FALSE(std::filesystem::exists("newbie")) << c.what;
        chmod(folder.path().c_str(), 0700);
    }
}

// The character is saved but OV.ini is another user's: the account stays in the list for the session,
// and the box says what is kept.
TEST_F(AccountsTest, NewAccountThatCannotBeSavedInTheSettingsFileIsTold) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\n");
    testsupport::GiveToChildUser(dir.path());
    if (!testsupport::RunningAsRoot()) {
        chmod((dir.path() / "OV.ini").c_str(), 0444);
    }
    testsupport::InChild([&] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        Open();
        Add("newbie", "Nova");
        EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"alice", "newbie"}));
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
        const std::string& told = fakes.messageBox.shown[0].text;
        EXPECT_EQ(
            told.find("ORVELIN could not write its settings file OV.ini: Permission denied.\n\nThe account "
                      "\"newbie\" is added to the list until ORVELIN ends, but not at the next start. Its "
                      "character \"Nova\" is saved in the file \"newbie\", so adding the account again with "
                      "ADD once OV.ini can be written brings it back."),
            0u)
            << told;
    });
    EXPECT_EQ(Read("OV.ini"), "1500\r\n30\r\n0\r\n0\r\n0\r\nalice\r\n");
    EXPECT_EQ(Read("newbie"), "Nova\r\n");
}

// With a list at the bound on its names, a new account or one more character is refused, saying what to
// do, and nothing is written.
TEST_F(AccountsTest, AddToAListAtTheBoundIsRefusedWithNothingWritten) {
    std::string settings = "1500\r\n30\r\n0\r\n0\r\n0\r\n", list;
    for (size_t i = 0; i < store::kMaxNames; ++i) {
        settings += "a" + std::to_string(i) + "\r\n";
        list += "c" + std::to_string(i) + "\r\n";
    }
    Write("OV.ini", settings);
    Write("a0", list);
    Open();
    Add("newbie", "Nova");
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(
        fakes.messageBox.shown[0].text,
        "ORVELIN cannot add the account \"newbie\": the Username list already holds 10,000 accounts, the "
        "most ORVELIN keeps.\n\nNothing was saved. Remove accounts you no longer use (open the list, move "
        "to one and press Shift+Delete), then press ADD again.");
    EXPECT_EQ(dialog->m_cbUsername.GetCount(), static_cast<int>(store::kMaxNames));
    EXPECT_FALSE(Exists("newbie"));

    Add("a0", "Nova");
    ASSERT_EQ(fakes.messageBox.shown.size(), 2u);
    const std::string& told = fakes.messageBox.shown[1].text;
    EXPECT_NE(told.find("could not be written: it would list more than 10,000 characters, the most ORVELIN "
                        "keeps; remove some you no longer use (Shift+Delete in the Character list)."),
              std::string::npos)
        << told;
    EXPECT_EQ(Read("a0"), list);
    EXPECT_EQ(Read("OV.ini"), settings);
}

}  // namespace
