#include "app/express_captions.h"
#include "login_dialog_fixture.h"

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
    EXPECT_EQ(dialog->m_timingDelay, 250);
    EXPECT_EQ(dialog->m_retries, 5);
    EXPECT_EQ(dialog->m_discoveryMode, 1);
    EXPECT_EQ(dialog->m_expressMode, 0);
    EXPECT_EQ(dialog->m_closeBrowser, 1);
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

TEST_F(LoginDialogTest, FirstRunKeepsLongNamesWritesDefaultsAndSelectsAccountOne) {
    Write("zed", "Hero\r\n");  // account 1's characters are not read
    testsupport::ModalScript script({{res::IDD_SETUP, [](framework::Dialog& setup) {
                                          // Shown before the main dialog.
                                          for (QWidget* w : QApplication::topLevelWidgets())
                                              EXPECT_FALSE(w->isVisible() && w->windowTitle() == "ORVELIN");
                                          testsupport::TypeInto(setup, res::IDC_ACCOUNT1, "zed");
                                          testsupport::TypeInto(setup, res::IDC_ACCOUNT2, "abcdef");
                                          testsupport::TypeInto(setup, res::IDC_ACCOUNT3, "abcde");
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
    EXPECT_EQ(dialog->m_timingDelay, 1500);
    EXPECT_EQ(dialog->m_retries, 30);
    EXPECT_TRUE(dialog->IsWindowVisible());
}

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
    EXPECT_EQ(dialog->m_timingDelay, 1500);
    EXPECT_EQ(dialog->m_retries, 30);
    EXPECT_EQ(dialog->m_discoveryMode | dialog->m_expressMode | dialog->m_closeBrowser, 0);
}

TEST_F(LoginDialogTest, CancelEscapeAndCloseBoxEndWithoutWritingAnything) {
    Write("OV.ini", kSettings);
    Write("OVlastused.hal", "bob\r\nCarl\r\n");
    for (int way = 0; way < 3; ++way) {
        Open();
        testsupport::TypeInto(*dialog, res::IDC_PASSWORD, "secret");
        if (way == 0) Click(framework::IDCANCEL);
        if (way == 1) testsupport::PressKey(*dialog, Qt::Key_Escape);
        if (way == 2) framework::WindowOf(*dialog)->close();
        EXPECT_FALSE(dialog->IsWindowVisible());
        EXPECT_EQ(dialog->ModalResult(), framework::IDCANCEL);
    }
    EXPECT_EQ(Read("OV.ini"), kSettings);
    EXPECT_EQ(Read("OVlastused.hal"), "bob\r\nCarl\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
