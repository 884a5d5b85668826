#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "app/express_captions.h"
#include "login_dialog_fixture.h"
#include "store/store.h"
#include "support/child_process.h"

namespace {

constexpr const char* kSettings = "250\r\n5\r\n1\r\n0\r\n1\r\nZed\r\nalice\r\n\r\nbob\r\n";

TEST_F(LoginDialogTest, StartWithoutLastUsedFileLeavesBothBoxesEmpty) {
    Write("OV.ini", kSettings);
    Write("bob", "Carl\r\n");  // not read: no account was restored
    testsupport::ModalScript none({});
    Open();
    EXPECT_TRUE(none.opened.empty());
    EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"", "alice", "bob", "Zed"}));
    EXPECT_EQ(dialog->m_cbUsername.GetCurSel(), -1);
    EXPECT_EQ(dialog->m_cbUsername.GetWindowText(), "");
    EXPECT_EQ(dialog->m_cbCharacter.GetCount(), 0);
    EXPECT_EQ(dialog->m_cbCharacter.GetWindowText(), "");
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressLogin);
    EXPECT_EQ(testsupport::FocusedId(*dialog, {1, 2, 1000, 1002, 1003, 1004}), 1);  // "LOGIN !"
}

TEST_F(LoginDialogTest, SettingsComeFromTheFile) {
    Write("OV.ini", kSettings);
    Open();
    EXPECT_EQ(dialog->m_settings.timingDelay, 250);
    EXPECT_EQ(dialog->m_settings.retries, 5);
    EXPECT_EQ(dialog->m_settings.discoveryMode, 1);
    EXPECT_EQ(dialog->m_settings.expressMode, 0);
    EXPECT_EQ(dialog->m_settings.closeBrowser, 1);
}

TEST_F(LoginDialogTest, LastUsedAccountWithoutCharacterListShowsBothNamesAndNoSelection) {
    Write("OV.ini", kSettings);
    Write("OVlastused.hal", "bob\r\nCarl\r\n");
    Open();
    EXPECT_EQ(dialog->m_lastUsername, "bob");
    EXPECT_EQ(dialog->m_lastCharacter, "Carl");
    EXPECT_EQ(dialog->m_username, "bob");
    EXPECT_EQ(dialog->m_cbUsername.GetWindowText(), "bob");
    EXPECT_EQ(dialog->m_cbUsername.GetCurSel(), -1);  // even though "bob" is in the list
    EXPECT_EQ(dialog->m_cbCharacter.GetWindowText(), "Carl");
    EXPECT_EQ(dialog->m_cbCharacter.GetCount(), 0);
}

TEST_F(LoginDialogTest, LastUsedCharacterSelectsTheFirstListedCharacterItBegins) {
    Write("OV.ini", kSettings);
    Write("OVlastused.hal", "bob\r\nCARL\r\n");
    Write("bob", "Carlos\r\nanna\r\ncarl2\r\n");
    Open();
    EXPECT_EQ(Items(dialog->m_cbCharacter), (std::vector<std::string>{"anna", "carl2", "Carlos"}));
    EXPECT_EQ(dialog->m_cbCharacter.GetCurSel(), 1);
    EXPECT_EQ(dialog->m_cbCharacter.GetWindowText(), "carl2");
    EXPECT_EQ(dialog->m_character, "CARL");  // the member keeps what was read
}

TEST_F(LoginDialogTest, FirstRunWritesDefaultsAndSelectsAccountOne) {
    Write("zed", "Hero\r\n");  // account 1's characters are not read
    testsupport::ModalScript script({{res::IDD_SETUP, [](framework::Dialog& setup) {
                                          // Shown before the main dialog.
                                          for (QWidget* w : QApplication::topLevelWidgets()) {
                                              EXPECT_FALSE(w->isVisible() && w->windowTitle() == "ORVELIN");
                                          }
                                          testsupport::TypeInto(setup, res::IDC_ACCOUNT1, "zed");
                                          testsupport::TypeInto(setup, res::IDC_ACCOUNT2, "abcdef");
                                          testsupport::TypeInto(setup, res::IDC_ACCOUNT4, "Aaronson");
                                          testsupport::PressKey(setup, Qt::Key_Return);
                                      }}});
    Open();
    EXPECT_EQ(script.opened, std::vector<int>{res::IDD_SETUP});
    // Written in box order, whatever the sorted list then makes of them.
    EXPECT_EQ(Read("OV.ini"), "1500\r\n30\r\n0\r\n0\r\n0\r\nzed\r\nabcdef\r\nAaronson\r\n");
    EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"Aaronson", "abcdef", "zed"}));
    EXPECT_EQ(dialog->m_cbUsername.GetCurSel(), 2);
    EXPECT_EQ(dialog->m_cbUsername.GetWindowText(), "zed");
    EXPECT_EQ(dialog->m_username, "zed");
    EXPECT_EQ(dialog->m_cbCharacter.GetCount(), 0);
    EXPECT_EQ(dialog->m_settings.timingDelay, 1500);
    EXPECT_EQ(dialog->m_settings.retries, 30);
    EXPECT_TRUE(dialog->IsWindowVisible());
}

// Every name typed into boxes 2 to 4 is kept, however short; only an empty box is none. Box 1 is kept
// even when empty, and stays the selected account.
struct SetupCase {
    std::array<const char*, 4> boxes;
    const char* accountLines;  // after the five default lines
    std::vector<std::string> items;
    int selected;
};

class FirstRunAccountsTest : public LoginDialogTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(FirstRunAccountsTest, KeepsEveryNonEmptyNameInBoxOrder) {
    const SetupCase& c = GetParam();
    testsupport::ModalScript script(
        {{res::IDD_SETUP, [&](framework::Dialog& setup) {
              const int ids[] = {res::IDC_ACCOUNT1, res::IDC_ACCOUNT2, res::IDC_ACCOUNT3, res::IDC_ACCOUNT4};
              for (int i = 0; i < 4; ++i) {
                  if (*c.boxes[i]) {
                      testsupport::TypeInto(setup, ids[i], c.boxes[i]);
                  }
              }
              testsupport::PressKey(setup, Qt::Key_Return);
          }}});
    Open();
    EXPECT_EQ(Read("OV.ini"), std::string("1500\r\n30\r\n0\r\n0\r\n0\r\n") + c.accountLines);
    EXPECT_EQ(Items(dialog->m_cbUsername), c.items);
    EXPECT_EQ(dialog->m_cbUsername.GetCurSel(), c.selected);
    EXPECT_EQ(dialog->m_cbUsername.GetWindowText(), c.boxes[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstRunAccountsTest,
    ::testing::Values(
        // The demo's second account, five letters, in box 2; names of one to five characters in each box.
        SetupCase{{"demo", "guest", "", ""}, "demo\r\nguest\r\n", {"demo", "guest"}, 0},
        SetupCase{{"zed", "abcde", "x", "Aaronson"},
                  "zed\r\nabcde\r\nx\r\nAaronson\r\n",
                  {"Aaronson", "abcde", "x", "zed"},
                  3},
        SetupCase{{"a", "", "", "bb"}, "a\r\nbb\r\n", {"a", "bb"}, 0},
        // Empty boxes 2 to 4 are none, wherever they stand; box 1 is kept even when empty.
        SetupCase{{"", "", "guest", ""}, "\r\nguest\r\n", {"", "guest"}, 0},
        SetupCase{{"", "", "", ""}, "\r\n", {""}, 0},
        SetupCase{{"solo", "", "", ""}, "solo\r\n", {"solo"}, 0},
        // A name of spaces is what was typed, and is kept.
        SetupCase{{"main", " ", "", ""}, "main\r\n \r\n", {" ", "main"}, 1}));

TEST_F(LoginDialogTest, FirstRunClosedWithEscapeWritesOneEmptyAccount) {
    testsupport::ModalScript script({{res::IDD_SETUP, [](framework::Dialog& setup) {
                                          testsupport::TypeInto(setup, res::IDC_ACCOUNT1,
                                                                "typed but cancelled");
                                          testsupport::PressKey(setup, Qt::Key_Escape);
                                      }}});
    Open();
    EXPECT_EQ(Read("OV.ini"), "1500\r\n30\r\n0\r\n0\r\n0\r\n\r\n");
    EXPECT_EQ(Items(dialog->m_cbUsername), std::vector<std::string>{""});
    EXPECT_EQ(dialog->m_cbUsername.GetCurSel(), 0);
}

// A settings file that opens but cannot be read: the error is reported, no setup runs, the dialog stays
// and the settings keep the defaults they were given before the read.
TEST_F(LoginDialogTest, SettingsFileThatFailsWhileReadKeepsTheDefaults) {
    std::filesystem::create_symlink("/proc/self/mem", dir.path() / "OV.ini");  // reading it fails at once
    testsupport::ModalScript none({});
    Open();
    EXPECT_TRUE(none.opened.empty());
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(fakes.messageBox.shown[0].text.find("\"OV.ini\""), std::string::npos);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->m_settings.timingDelay, 1500);
    EXPECT_EQ(dialog->m_settings.retries, 30);
    EXPECT_EQ(
        dialog->m_settings.discoveryMode | dialog->m_settings.expressMode | dialog->m_settings.closeBrowser,
        0);
}

// A pipe where a file should be would hold start-up for good, with no window, and a file far larger than
// any real one would take its memory: each is told, read as if it were missing, and left as it is.
TEST_F(LoginDialogTest, LastUsedOrAccountFilesThatCannotBeReadAreToldAndDoNotHoldUpStartUp) {
    struct Case {
        const char* file;
        bool pipe;  // else a sparse file beyond the bound
        const char* told;
    };
    const Case cases[] = {
        {"OVlastused.hal", true, "ORVELIN cannot read the file of the account and character last used"},
        {"OVlastused.hal", false, "ORVELIN cannot read the file of the account and character last used"},
        {"bob", true, "ORVELIN cannot read the character list of the account \"bob\""},
        {"bob", false, "ORVELIN cannot read the character list of the account \"bob\""},
    };
    Write("OV.ini", kSettings);
    for (const Case& c : cases) {
        const std::filesystem::path file = dir.path() / c.file;
        std::filesystem::remove(dir.path() / "OVlastused.hal");
        std::filesystem::remove(dir.path() / "bob");
        if (std::string(c.file) == "bob") {
            Write("OVlastused.hal", "bob\r\nCarl\r\n");
        }
        if (c.pipe) {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            Write(c.file, "x\r\n");
            ASSERT_EQ(truncate(file.c_str(), 1LL << 30), 0);
        }
        testsupport::InChild([&] {
            Open();
            EXPECT_TRUE(dialog->IsWindowVisible()) << c.file;
            EXPECT_EQ(dialog->m_cbCharacter.GetCount(), 0) << c.file;
            EXPECT_EQ(Items(dialog->m_cbUsername).size(), 4u) << c.file;
            ASSERT_EQ(fakes.messageBox.shown.size(), 1u) << c.file;
            EXPECT_EQ(fakes.messageBox.shown[0].text.find(c.told), 0u) << fakes.messageBox.shown[0].text;
        });
        EXPECT_EQ(std::filesystem::is_fifo(file), c.pipe) << c.file;
        if (!c.pipe) {
            EXPECT_EQ(std::filesystem::file_size(file), 1ULL << 30) << c.file;
        }
    }
}

// A settings file that is there but cannot be read still holds the player's accounts. It is said so in
// plain words; there is no first-run setup to write over it; the dialog starts with the defaults and no
// accounts; and a SETTINGS closed with Escape leaves the file alone.
TEST_F(LoginDialogTest, SettingsFileThatCannotBeReadIsReportedAndNeverWrittenOver) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> lay;
        const char* reason;
        bool asUser;
    };
    const Case cases[] = {
        {"not readable by its user",
         [](const std::filesystem::path& file) {
             testsupport::WriteBytes(file, kSettings);
             chmod(file.c_str(), 0200);
             testsupport::GiveToChildUser(file);
         },
         "Permission denied", true},
        {"a pipe", [](const std::filesystem::path& file) { mkfifo(file.c_str(), 0600); },
         "Not a regular file", false},
        {"a link to /dev/zero",
         [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); },
         "Not a regular file", false},
        {"more accounts than ORVELIN keeps",
         [](const std::filesystem::path& file) {
             std::string text = "1500\r\n30\r\n0\r\n0\r\n0\r\n";
             for (size_t i = 0; i <= store::kMaxNames; ++i) {
                 text += "a\r\n";
             }
             testsupport::WriteBytes(file, text);
         },
         "Lists more than 10,000 accounts, far more than such a file ever holds", false},
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
         "Is a directory", false},
    };
    const std::filesystem::path file = dir.path() / "OV.ini";
    testsupport::GiveToChildUser(dir.path());
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        c.lay(file);
        testsupport::InChild([&] {
            if (c.asUser) {
                ASSERT_TRUE(testsupport::BecomeUnprivileged());
            }
            testsupport::ModalScript none({});
            Open();
            EXPECT_TRUE(none.opened.empty()) << c.what;  // no first-run setup
            ASSERT_EQ(fakes.messageBox.shown.size(), 1u) << c.what;
            const auto& shown = fakes.messageBox.shown[0];
            EXPECT_EQ(
                shown.text.find(std::string("ORVELIN cannot read its settings file OV.ini: ") + c.reason), 0u)
                << shown.text;
            EXPECT_NE(shown.text.find("SETTINGS"), std::string::npos);
            EXPECT_EQ(shown.icon, platform::MessageIcon::Warning);
            EXPECT_TRUE(dialog->IsWindowVisible());
            EXPECT_EQ(dialog->m_cbUsername.GetCount(), 0);
            EXPECT_EQ(dialog->m_settings.timingDelay, 1500);
            EXPECT_EQ(dialog->m_settings.retries, 30);
            Click(res::IDC_SETTINGS);  // an unscripted dialog is closed with Escape
            EXPECT_EQ(none.opened, std::vector<int>{res::IDD_SETTINGS});
        });
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "bob")) << c.what;
        if (c.asUser) {
            chmod(file.c_str(), 0600);  // so that a test not run as root may read it back
            EXPECT_EQ(Read("OV.ini"), kSettings);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

// Saving settings on purpose is the player's choice, and replaces the file, which its owner may then
// read, so the next start is not stuck again.
TEST_F(LoginDialogTest, SettingsFileThatCannotBeReadIsReplacedByAnOkInSettings) {
    Write("OV.ini", kSettings);
    chmod((dir.path() / "OV.ini").c_str(), 0200);
    testsupport::GiveToChildUser(dir.path() / "OV.ini");
    testsupport::GiveToChildUser(dir.path());
    testsupport::InChild([&] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        Open();
        testsupport::ModalScript ok(
            {{res::IDD_SETTINGS, [](framework::Dialog& d) { testsupport::PressKey(d, Qt::Key_Return); }}});
        Click(res::IDC_SETTINGS);
        EXPECT_EQ(ok.opened, std::vector<int>{res::IDD_SETTINGS});
    });
    struct stat st {};
    ASSERT_EQ(stat((dir.path() / "OV.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Read("OV.ini"), "1500\r\n30\r\n0\r\n0\r\n0\r\n");
}

// OK in SETTINGS over a settings file of another user: the box names the file and the reason, and the
// settings chosen hold for the session. Cancel saves nothing the player chose, so it says nothing.
TEST_F(LoginDialogTest, SettingsThatCannotBeSavedAreTold) {
    Write("OV.ini", kSettings);
    testsupport::GiveToChildUser(dir.path());
    if (!testsupport::RunningAsRoot()) {
        chmod((dir.path() / "OV.ini").c_str(), 0444);
    }
    testsupport::InChild([&] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        Open();
        {
            testsupport::ModalScript cancel({});
            Click(res::IDC_SETTINGS);
            EXPECT_TRUE(fakes.messageBox.shown.empty());
        }
        testsupport::ModalScript ok({{res::IDD_SETTINGS, [](framework::Dialog& d) {
                                          testsupport::TypeInto(d, res::IDC_TIMING_DELAY, "900");
                                          testsupport::PressKey(d, Qt::Key_Return);
                                      }}});
        Click(res::IDC_SETTINGS);
        EXPECT_EQ(dialog->m_settings.timingDelay, 900);
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
        EXPECT_EQ(
            fakes.messageBox.shown[0].text,
            "ORVELIN could not save the settings in its settings file OV.ini: Permission denied.\n\nThe "
            "settings you chose apply until ORVELIN ends, but the next start has the ones saved "
            "before.\n\nCheck that you may write OV.ini and ORVELIN's folder (their owner and "
            "permissions, and free space), then press OK in SETTINGS again.");
    });
    EXPECT_EQ(Read("OV.ini"), kSettings);
}

// A first run in a folder that takes no file: the setup says it could not save instead of coming back
// without a word at every start; the accounts entered are there for the session.
TEST_F(LoginDialogTest, FirstRunThatCannotSaveSaysSo) {
    testsupport::MakeFolderReadOnlyForChildUser(dir.path());
    testsupport::InChild([&] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        testsupport::ModalScript script({{res::IDD_SETUP, [](framework::Dialog& setup) {
                                              testsupport::TypeInto(setup, res::IDC_ACCOUNT1, "zed");
                                              testsupport::TypeInto(setup, res::IDC_ACCOUNT2, "amy");
                                              testsupport::PressKey(setup, Qt::Key_Return);
                                          }}});
        Open();
        EXPECT_EQ(Items(dialog->m_cbUsername), (std::vector<std::string>{"amy", "zed"}));
        EXPECT_EQ(dialog->m_cbUsername.GetWindowText(), "zed");
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
        const std::string& told = fakes.messageBox.shown[0].text;
        EXPECT_EQ(
            told.find("ORVELIN could not save its settings file OV.ini: Permission denied.\n\nThe "
                      "accounts you entered are in the list until ORVELIN ends, but nothing is saved, so "
                      "this setup comes back at the next start."),
            0u)
            << told;
        EXPECT_TRUE(dialog->IsWindowVisible());
    });
    EXPECT_FALSE(Exists("OV.ini"));
    chmod(dir.path().c_str(), 0700);
}

TEST_F(LoginDialogTest, CancelEscapeAndCloseBoxEndWithoutWritingAnything) {
    Write("OV.ini", kSettings);
    Write("OVlastused.hal", "bob\r\nCarl\r\n");
    for (int way = 0; way < 3; ++way) {
        Open();
        testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "secret");
        if (way == 0) {
            Click(framework::IDCANCEL);
        }
        if (way == 1) {
            testsupport::PressKey(*dialog, Qt::Key_Escape);
        }
        if (way == 2) {
            framework::WindowOf(*dialog)->close();
        }
        EXPECT_FALSE(dialog->IsWindowVisible());
        EXPECT_EQ(dialog->ModalResult(), framework::IDCANCEL);
    }
    EXPECT_EQ(Read("OV.ini"), kSettings);
    EXPECT_EQ(Read("OVlastused.hal"), "bob\r\nCarl\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
