/*
 * Drives the settings dialog with simulated typing, keys and clicks, then checks the settings it
 * hands back. The fixture's tests write OV.ini, open the main dialog on it and press its settings
 * button, while a script registered beforehand works the modal dialog and closes it; they then
 * compare the rewritten file byte for byte or name by name. The remaining tests run the settings
 * dialog by itself through DoModal, with no main dialog and no file.
 */
#include "dialogs/settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "app/login_app.h"
#include "app/login_dialog.h"
#include "fakes/fake_services.h"
#include "res/resource.h"
#include "support/dialog_driver.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EditOf;
using testsupport::PressKey;
using testsupport::TypeInto;

// The id must belong to a check box: for another kind of control qobject_cast gives null.
bool Ticked(framework::Dialog& d, int id) {
    return qobject_cast<QCheckBox*>(framework::ControlOf(d, id))->isChecked();
}
void Toggle(framework::Dialog& d, int id) { QTest::mouseClick(framework::ControlOf(d, id), Qt::LeftButton); }

// The main dialog with its settings file, and the settings dialog scripted as the test says.
class OnSettingsTest : public ::testing::Test {
protected:
    // The settings file has to be in place before the dialog is created, because the tests expect
    // its values to be loaded by then.
    void Open(const std::string& settingsFile) {
        testsupport::WriteBytes(dir.path() / "OV.ini", settingsFile);
        dialog = std::make_unique<app::LoginDialog>(nullptr, services);
        application.m_pMainWnd = dialog.get();
        ASSERT_TRUE(dialog->Create());
    }
    // The script is registered before the click because the modal dialog runs inside the click,
    // which comes back only once the script has closed the dialog. Every script therefore has to
    // end in a key that closes it. The final check also fails when no dialog, or more than one,
    // was opened.
    void RunSettings(std::function<void(framework::Dialog&)> script) {
        testsupport::ModalScript modal({{res::IDD_SETTINGS, std::move(script)}});
        QTest::mouseClick(framework::ControlOf(*dialog, res::IDC_SETTINGS), Qt::LeftButton);
        ASSERT_EQ(modal.opened, std::vector<int>{res::IDD_SETTINGS});
    }
    std::string SettingsFile() { return testsupport::ReadBytes(dir.path() / "OV.ini"); }

    // The order of these members matters: services is taken from fakes and application is built
    // from services, so each must come after what it uses. Destruction runs backwards, so the
    // dialog goes first and the folder last.
    testsupport::ScopedTempDir dir;
    fakes::FakeServices fakes;
    platform::Services services = fakes.services();
    app::LoginApp application{services};
    std::unique_ptr<app::LoginDialog> dialog;
};

TEST_F(OnSettingsTest, ShowsTheSettingsAndOkTakesEveryOneBack) {
    // The numbers stand in the order delay, retries, discovery, express, close browser. The blank
    // line at the end counts as an account with an empty name, which is why the rewritten file has
    // a blank line ahead of Alice.
    Open("250\r\n5\r\n1\r\n0\r\n1\r\nzed\r\nAlice\r\n\r\n");
    RunSettings([](framework::Dialog& settings) {
        EXPECT_EQ(EditOf(settings, res::IDC_TIMING_DELAY)->text(), "250");
        EXPECT_EQ(EditOf(settings, res::IDC_RETRIES)->text(), "5");
        EXPECT_TRUE(Ticked(settings, res::IDC_DISCOVERY_MODE));
        EXPECT_FALSE(Ticked(settings, res::IDC_EXPRESS_MODE));
        EXPECT_TRUE(Ticked(settings, res::IDC_CLOSE_BROWSER));
        EXPECT_EQ(testsupport::FocusedId(settings, {1, 1005, 1006, 1007, 1008, 1009}), 1);
        TypeInto(settings, res::IDC_TIMING_DELAY, "-40");
        TypeInto(settings, res::IDC_RETRIES, "0");
        // Discovery goes from 1 to 0 and express from 0 to 1, while close browser is left alone at
        // 1, so the checks below cover a box changed each way and one unchanged.
        Toggle(settings, res::IDC_DISCOVERY_MODE);
        Toggle(settings, res::IDC_EXPRESS_MODE);
        PressKey(settings, Qt::Key_Return);
    });
    EXPECT_EQ(dialog->m_settings.timingDelay, -40);
    EXPECT_EQ(dialog->m_settings.retries, 0);
    EXPECT_EQ(dialog->m_settings.discoveryMode, 0);
    EXPECT_EQ(dialog->m_settings.expressMode, 1);
    EXPECT_EQ(dialog->m_settings.closeBrowser, 1);
    // Written in the file's order, accounts in the list's sorted order.
    EXPECT_EQ(SettingsFile(), "-40\r\n0\r\n0\r\n1\r\n1\r\n\r\nAlice\r\nzed\r\n");
}

TEST_F(OnSettingsTest, CancelKeepsTheSettingsButStillRewritesTheFile) {
    Open("250\r\n5\r\n1\r\n0\r\n1\r\nzed\r\nAlice\r\n");
    TypeInto(*dialog, res::IDC_USERNAME, "typed");  // not an item of the list: not saved
    RunSettings([](framework::Dialog& settings) {
        TypeInto(settings, res::IDC_TIMING_DELAY, "999");
        PressKey(settings, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog->m_settings.timingDelay, 250);
    // The five numbers are as before, so it is the accounts, zed and Alice going in and Alice and
    // zed coming out, that show the file was written again.
    EXPECT_EQ(SettingsFile(), "250\r\n5\r\n1\r\n0\r\n1\r\nAlice\r\nzed\r\n");
}

TEST_F(OnSettingsTest, NonIntegerPromptsThenCancelKeepsWhatTheFailedOkTook) {
    Open("250\r\n5\r\n0\r\n0\r\n0\r\n");
    RunSettings([this](framework::Dialog& settings) {
        TypeInto(settings, res::IDC_TIMING_DELAY, "1000");
        Toggle(settings, res::IDC_CLOSE_BROWSER);
        TypeInto(settings, res::IDC_RETRIES, "ten");
        // OK takes the delay of 1000 and the close browser tick before it reaches "ten". The
        // dialog stays open, and the Escape below does not undo those two; retries keeps its 5.
        PressKey(settings, Qt::Key_Return);
        EXPECT_TRUE(settings.IsWindowVisible());
        // The settings dialog has no parent: the prompt goes through the main dialog's service.
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
        EXPECT_EQ(fakes.messageBox.shown[0].text, "Please enter an integer.");
        // The focus is back on the box that held the bad text, ready for it to be corrected.
        EXPECT_EQ(testsupport::FocusedId(settings, {1, 1005, 1006, 1007, 1008, 1009}), res::IDC_RETRIES);
        PressKey(settings, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog->m_settings.timingDelay, 1000);
    EXPECT_EQ(dialog->m_settings.closeBrowser, 1);
    EXPECT_EQ(dialog->m_settings.retries, 5);
    EXPECT_EQ(SettingsFile(), "1000\r\n5\r\n0\r\n0\r\n1\r\n");  // an empty list: just the five numbers
}

TEST(SettingsDialog, StartsAtZeroAndExchangesItsFiveMembers) {
    dialogs::SettingsDialog settings(nullptr);
    // The bitwise OR of the five is 0 only when every one of them is 0.
    EXPECT_EQ(settings.m_settings.timingDelay | settings.m_settings.retries |
                  settings.m_settings.discoveryMode | settings.m_settings.expressMode |
                  settings.m_settings.closeBrowser,
              0);
    settings.m_settings.closeBrowser = 7;  // hand-edited: any value but 0 shows ticked, and OK gives back 1
    testsupport::ModalScript modal({{res::IDD_SETTINGS, [](framework::Dialog& d) {
                                         EXPECT_TRUE(Ticked(d, res::IDC_CLOSE_BROWSER));
                                         PressKey(d, Qt::Key_Return);
                                     }}});
    EXPECT_EQ(settings.DoModal(), framework::IDOK);
    EXPECT_EQ(settings.m_settings.closeBrowser, 1);
}

// One row: the texts typed into the two number boxes and the settings expected afterwards. Every
// row starts from a delay of 100, retries of 3 and three clear check boxes.
struct FailedOkCase {
    const char* timingDelay;
    const char* retries;
    int32_t expected[5];  // delay, discovery, express, close browser, retries after the Cancel
};

class SettingsFailedOkTest : public ::testing::TestWithParam<FailedOkCase> {};

// The exchange goes delay, discovery, express, close browser, retries and stops at a box that holds no
// integer: what came before it is taken, the rest keeps its value through the Cancel that follows.
TEST_P(SettingsFailedOkTest, KeepsWhatTheExchangeTookBeforeTheFailingBox) {
    const FailedOkCase& c = GetParam();
    // With no main dialog here, the prompt is collected by this object and not by the fixture's
    // fake service. It has to exist before DoModal runs.
    testsupport::AnsweredMessageBoxes prompts;
    dialogs::SettingsDialog settings(nullptr);
    settings.m_settings.timingDelay = 100;
    settings.m_settings.retries = 3;
    testsupport::ModalScript modal(
        {{res::IDD_SETTINGS, [&c](framework::Dialog& d) {
              TypeInto(d, res::IDC_TIMING_DELAY, c.timingDelay);
              for (int id : {res::IDC_DISCOVERY_MODE, res::IDC_EXPRESS_MODE, res::IDC_CLOSE_BROWSER}) {
                  // Each box goes from 0 to 1, so a 1 in the result means the exchange got as far
                  // as that box.
                  Toggle(d, id);
              }
              TypeInto(d, res::IDC_RETRIES, c.retries);
              PressKey(d, Qt::Key_Return);
              EXPECT_TRUE(d.IsWindowVisible());
              PressKey(d, Qt::Key_Escape);
          }}});
    EXPECT_EQ(settings.DoModal(), framework::IDCANCEL);
    // Exactly one prompt is expected, from the single OK; the Escape after it raises none.
    EXPECT_EQ(prompts.texts, std::vector<std::string>{"Please enter an integer."});
    EXPECT_EQ((std::vector<int32_t>{settings.m_settings.timingDelay, settings.m_settings.discoveryMode,
                                    settings.m_settings.expressMode, settings.m_settings.closeBrowser,
                                    settings.m_settings.retries}),
              std::vector<int32_t>(std::begin(c.expected), std::end(c.expected)));
}

// In the first row "soon" fails at the first step, so nothing is taken, not even the valid 9. In
// the second row 200 and the three ticks are taken before "ten" fails, and retries stays at 3.
INSTANTIATE_TEST_SUITE_P(Table, SettingsFailedOkTest,
                         ::testing::Values(FailedOkCase{"soon", "9", {100, 0, 0, 0, 3}},
                                           FailedOkCase{"200", "ten", {200, 1, 1, 1, 3}}));

}  // namespace

namespace {

// Account names in an old code page, or with bytes that are no text at all, are written back unchanged.
TEST_F(OnSettingsTest, AccountNamesThatAreNotUtf8SurviveTheRewrite) {
    // A hex escape in a literal runs on through all the hex digits after it. The r after \xf6 and
    // the x after \x80 are not hex digits, so the escapes end where they should.
    const std::string accounts = std::string("J\xf6rg\r\n\xef\x9c\x80x\r\nplain\r\n\xff\xfe\r\n");
    Open("1500\r\n30\r\n0\r\n0\r\n0\r\n" + accounts);
    // Cancel is enough here, since closing the settings dialog either way rewrites the file.
    RunSettings([](framework::Dialog& settings) { PressKey(settings, Qt::Key_Escape); });
    std::vector<std::string> lines;
    for (int i = 0; i < dialog->m_cbUsername.GetCount(); ++i) {
        lines.push_back(dialog->m_cbUsername.GetLBText(i));
    }
    // Sorting here keeps the check independent of the list's own order. std::string compares bytes
    // as unsigned, so names starting with \xef and \xff come after the plain letters.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"J\xf6rg", "plain", "\xef\x9c\x80x", "\xff\xfe"}));
    std::string written = SettingsFile();
    // Only the presence of each name with its line end is checked, not its place in the file.
    for (const std::string& name : lines) {
        EXPECT_NE(written.find(name + "\r\n"), std::string::npos) << name;
    }
}

}  // namespace
