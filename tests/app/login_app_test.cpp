#include "app/login_app.h"

#include <gtest/gtest.h>

#include "fakes/fake_services.h"
#include "res/resource.h"
#include "support/dialog_driver.h"
#include "support/temp_dir.h"

namespace {

TEST(LoginApp, RunsTheMainDialogAsMainWindowOnceAndReturnsFalse) {
    testsupport::ScopedTempDir dir;
    // With a settings file in place the setup is skipped, so the login dialog is the only one
    // opened.
    testsupport::WriteBytes(dir.path() / "OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\n");
    fakes::FakeServices fakes;
    platform::Services services = fakes.services();
    app::LoginApp application(services);
    bool wasMainWindow = false;
    testsupport::ModalScript script({{res::IDD_LOGIN_DIALOG, [&](framework::Dialog& dialog) {
                                          // Read while the dialog is open, because m_pMainWnd is
                                          // null again once InitInstance has returned.
                                          wasMainWindow = application.m_pMainWnd == &dialog;
                                          testsupport::PressKey(dialog, Qt::Key_Escape);
                                      }}});
    EXPECT_FALSE(application.InitInstance());
    EXPECT_EQ(script.opened, std::vector<int>{res::IDD_LOGIN_DIALOG});
    EXPECT_TRUE(wasMainWindow);
    EXPECT_EQ(application.m_pMainWnd, nullptr);
}

// The first-run setup, made without a parent, is owned by the main dialog.
TEST(LoginApp, SetupDialogIsOwnedByTheMainWindow) {
    // No OV.ini is written here, which is what brings up the setup dialog.
    testsupport::ScopedTempDir dir;
    fakes::FakeServices fakes;
    platform::Services services = fakes.services();
    app::LoginApp application(services);
    QWidget* setupOwner = nullptr;
    QWidget* mainWindow = nullptr;
    testsupport::ModalScript script({
        {res::IDD_SETUP,
         [&](framework::Dialog& setup) {
             // The two window pointers are taken while their dialogs are open and later only
             // compared, never dereferenced, as the windows may be gone by then.
             setupOwner = framework::WindowOf(setup)->parentWidget();
             testsupport::PressKey(setup, Qt::Key_Escape);
         }},
        {res::IDD_LOGIN_DIALOG,
         [&](framework::Dialog& dialog) {
             mainWindow = framework::WindowOf(dialog);
             testsupport::PressKey(dialog, Qt::Key_Escape);
         }},
    });
    application.InitInstance();
    EXPECT_EQ(script.opened, (std::vector<int>{res::IDD_SETUP, res::IDD_LOGIN_DIALOG}));
    // Without this check two null pointers would compare equal and the test would pass.
    EXPECT_NE(setupOwner, nullptr);
    EXPECT_EQ(setupOwner, mainWindow);
}

// Scripts and desktop launchers tell the ends apart: 2 when the player closed the dialog, 1 when a run gave
// up, after a message box that said why.
TEST(LoginApp, ExitStatusTellsACancelFromARunThatGaveUp) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteBytes(dir.path() / "OV.ini", "0\r\n0\r\n0\r\n0\r\n1\r\n");
    fakes::FakeServices fakes;  // its browser runtime can make no browser
    platform::Services services = fakes.services();
    app::LoginApp application(services);
    char name[] = "orvelin";
    char* argv[] = {name, nullptr};

    testsupport::ModalScript cancel({{res::IDD_LOGIN_DIALOG, [](framework::Dialog& dialog) {
                                          testsupport::PressKey(dialog, Qt::Key_Escape);
                                      }}});
    EXPECT_EQ(application.Run(1, argv), 2);
    EXPECT_TRUE(fakes.messageBox.shown.empty());

    testsupport::ModalScript login({{res::IDD_LOGIN_DIALOG, [](framework::Dialog& dialog) {
                                         testsupport::TypeInto(dialog, res::IDC_CHARACTER, "Hero");
                                         testsupport::PressKey(dialog, Qt::Key_Return);
                                     }}});
    EXPECT_EQ(application.Run(1, argv), 1);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(fakes.messageBox.shown[0].text.find("could not start a web browser"), std::string::npos);
    EXPECT_TRUE(fakes.clock.pauses.empty());  // no attempt was made without a browser
}

}  // namespace
