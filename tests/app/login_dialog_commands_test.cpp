#include <QImage>
#include <QPainter>
#include <QToolTip>
#include <fstream>

#include "app/express_captions.h"
#include "app/icon_origin.h"
#include "login_dialog_fixture.h"

namespace {

class CloseUpTest : public LoginDialogTest {
protected:
    // The three accounts cover three cases: alice has two characters of which only anna has a
    // template, bob has no list file, and carol has one character without a template. The files
    // must exist before Open(), so that the dialog starts with them.
    void SetUp() override {
        Write("OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nalice\r\nbob\r\ncarol\r\n");  // express mode on
        // Zara is listed first on purpose: the box is expected to show anna first, so neither file
        // order nor plain byte order, where 'Z' comes before 'a', would pass.
        Write("alice", "Zara\r\nanna\r\n");
        Write("carol", "Bea\r\n");
        // An empty template is enough, since the button is judged on whether the file can be read
        // and not on its contents.
        Write("anna.def", "");
        Open();
    }
};

TEST_F(CloseUpTest, PickingAnAccountLoadsItsCharactersAndJudgesTheFirst) {
    PickAccount(1);  // alice
    EXPECT_EQ(dialog->m_lastUsername, "alice");
    EXPECT_EQ(Items(dialog->m_cbCharacter), (std::vector<std::string>{"anna", "Zara"}));
    EXPECT_EQ(dialog->m_cbCharacter.GetCurSel(), 0);
    EXPECT_EQ(dialog->m_cbCharacter.GetWindowText(), "anna");
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressLogin);
    EXPECT_EQ(dialog->m_username, "");  // no exchange is made

    // The argument counts steps down from the current account, not an index: two steps from alice
    // pass bob and reach carol.
    PickAccount(2);  // carol: Bea has no template
    EXPECT_EQ(Items(dialog->m_cbCharacter), std::vector<std::string>{"Bea"});
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressUnavailable);

    // With express mode off a choice still tells whether there is a template; only a press says
    // "Deactivated", and the tooltip says why all along.
    dialog->m_settings.expressMode = 0;
    // Alt+Down opens the list, two steps up lead from carol past bob to alice, and Return closes
    // the list with that choice.
    testsupport::PressKey(*dialog, Qt::Key_Down, Qt::AltModifier);
    testsupport::PressKey(*dialog, Qt::Key_Up);
    testsupport::PressKey(*dialog, Qt::Key_Up);
    testsupport::PressKey(*dialog, Qt::Key_Return);  // alice again: anna has a template
    testsupport::Settle();
    ASSERT_EQ(dialog->m_lastUsername, "alice");
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressLogin);
    const std::string off = "Express mode is off: tick Enable Express Mode in SETTINGS.\n";
    EXPECT_EQ(dialog->m_btnExpress.GetToolTip(),
              off +
                  "Then it starts the game for anna at once, from the prefs template anna.def with the "
                  "password typed");
    Click(res::IDC_EXPRESS);
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressDeactivated);
    // Zero means that the refused press has not ended the dialog.
    EXPECT_EQ(dialog->ModalResult(), 0);
    // Ticked in SETTINGS: the tooltip follows at once; the caption waits for the next choice or press.
    dialog->m_settings.expressMode = 1;
    // No choice or press comes between the changed setting and this check, so the tooltip has to
    // be worked out from the current settings when asked for, not stored along with the caption.
    EXPECT_EQ(dialog->m_btnExpress.GetToolTip(),
              "Starts the game for anna at once, from the prefs template anna.def with the password typed");
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressDeactivated);
}

// The tooltip tells what a press would do for the character in the box, and what to do when it cannot.
TEST_F(CloseUpTest, TheExpressTooltipSaysWhatAPressWouldDoAndWhy) {
    Write("locked.def", "");
    std::filesystem::permissions(dir.path() / "locked.def", std::filesystem::perms::none);
    // Root can open a file whose permission bits are all cleared, so the test tries the file
    // itself and picks the expected text for "locked" by the result.
    const bool rootReadsAll = std::ifstream(dir.path() / "locked.def").is_open();
    struct Case {
        int expressMode;
        const char* character;
        std::string tooltip;
    };
    const std::string off = "Express mode is off: tick Enable Express Mode in SETTINGS.\n";
    const std::string noTemplate =
        "No prefs template for Bea yet: log in once with LOGIN ! and \"Close IE on Launch\" on";
    // With two obstacles at once, as for Bea with express mode off, the texts are joined, the
    // setting first. An empty character box has its own message instead of one about a missing
    // template.
    const Case cases[] = {
        {1, "anna",
         "Starts the game for anna at once, from the prefs template anna.def with the password typed"},
        {1, "Bea", noTemplate},
        {0, "Bea", off + noTemplate},
        {1, "", "No character is chosen: choose one in Character"},
        {1, "locked",
         rootReadsAll
             ? "Starts the game for locked at once, from the prefs template locked.def with the "
               "password typed"
             : "The prefs template locked.def cannot be read (Permission denied): check that it is a "
               "file you may read"},
    };
    for (const Case& c : cases) {
        dialog->m_settings.expressMode = c.expressMode;
        dialog->m_cbCharacter.SetWindowText(c.character);
        EXPECT_EQ(dialog->m_btnExpress.GetToolTip(), c.tooltip) << c.character;
    }
    // A press that cannot start the game shows it at once, below the button.
    dialog->m_settings.expressMode = 1;
    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Bea");
    Click(res::IDC_EXPRESS);
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressUnavailable);
    // QToolTip::text() gives the tooltip now on screen, which proves that the press displayed it
    // without the mouse resting on the button.
    EXPECT_EQ(QToolTip::text().toStdString(), noTemplate);
}

// A template that is there but cannot be used, too large or unreadable, is no template to the caption,
// and a press tells why in one box; a missing one is told below the button. Only a usable one is used.
TEST_F(CloseUpTest, ATemplateThatCannotBeUsedGivesTheSameCaptionAndBox) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        void (*make)(const fs::path& file);
        const char* caption;
        std::string box;  // how the box after a press begins; empty: none
    };
    const std::string cannotBeRead = "The character prefs template cannot be read:\nanna.def\n";
    const Case cases[] = {
        {"present", [](const fs::path& file) { testsupport::WriteBytes(file, "x\r\n"); }, app::kExpressLogin,
         "The game preference file cannot be written:"},
        {"missing", [](const fs::path&) {}, app::kExpressUnavailable, ""},
        {"too large",
         [](const fs::path& file) {
             testsupport::WriteBytes(file, "x\r\n");
             fs::resize_file(file, 1ULL << 30);
         },
         app::kExpressUnavailable,
         cannotBeRead +
             "Larger than 16 MiB, far more than such a file ever holds\n\nExpress login starts the game"},
        {"unreadable", [](const fs::path& file) { fs::create_directory(file); }, app::kExpressUnavailable,
         cannotBeRead + "Is a directory\n\nExpress login starts the game"},
    };
    PickAccount(1);  // alice: anna, Zara
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path() / "anna.def");
        c.make(dir.path() / "anna.def");
        fakes.messageBox.shown.clear();
        dialog->m_btnExpress.SetWindowText("");
        testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "anna");
        EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), c.caption);

        Click(res::IDC_EXPRESS);
        EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), c.caption);
        if (c.box.empty()) {
            EXPECT_TRUE(fakes.messageBox.shown.empty());
            EXPECT_EQ(
                QToolTip::text().toStdString(),
                "No prefs template for anna yet: log in once with LOGIN ! and \"Close IE on Launch\" on");
        } else {
            ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
            EXPECT_EQ(fakes.messageBox.shown[0].text.rfind(c.box, 0), 0u) << fakes.messageBox.shown[0].text;
        }
        EXPECT_EQ(dialog->ModalResult(), 0);
    }
    fs::remove_all(dir.path() / "anna.def");
}

TEST_F(CloseUpTest, AccountWithoutCharacterListKeepsThePreviousCharacters) {
    PickAccount(1);                                              // alice
    testsupport::TypeInto(*dialog, res::IDC_CHARACTER, "Zara");  // one of the list: judged, no template
    // This caption is the starting point for the last check: only a fresh judgement after the move
    // to bob can turn it back into the login caption.
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressUnavailable);
    PickAccount(1);  // bob, the next one down: no character list file
    EXPECT_EQ(dialog->m_lastUsername, "bob");
    EXPECT_EQ(Items(dialog->m_cbCharacter), (std::vector<std::string>{"anna", "Zara"}));
    EXPECT_EQ(dialog->m_cbCharacter.GetWindowText(), "Zara");
    EXPECT_EQ(dialog->m_btnExpress.GetWindowText(), app::kExpressLogin);  // judged on item 0, "anna"
}

// "CAR" matches carol regardless of case. Escape closes the list without a choice, yet carol's
// characters are loaded, while the typed text stays as it was.
TEST_F(CloseUpTest, ClosingWithoutAPickUsesTheItemTheFieldBegins) {
    testsupport::TypeInto(*dialog, res::IDC_USERNAME, "CAR");
    testsupport::PressKey(*dialog, Qt::Key_Down, Qt::AltModifier);
    testsupport::PressKey(*dialog, Qt::Key_Escape);
    testsupport::Settle();
    EXPECT_EQ(dialog->m_lastUsername, "carol");
    EXPECT_EQ(Items(dialog->m_cbCharacter), std::vector<std::string>{"Bea"});
    EXPECT_EQ(dialog->m_cbUsername.GetWindowText(), "CAR");
}

// Characters are loaded when the list closes, not when the selection moves, so stepping to alice
// with the list shut changes the username text and nothing else.
TEST_F(CloseUpTest, ArrowKeysInTheClosedBoxDoNotReload) {
    dialog->m_cbUsername.SetFocus();
    testsupport::PressKey(*dialog, Qt::Key_Down);
    testsupport::Settle();
    EXPECT_EQ(dialog->m_cbUsername.GetWindowText(), "alice");
    EXPECT_EQ(dialog->m_cbCharacter.GetCount(), 0);
    EXPECT_EQ(dialog->m_lastUsername, "");
}

// Enter in the password box is the OK command; the About entry of the system menu opens the About box.
class RoutedLoginDialog : public app::LoginDialog {
public:
    using app::LoginDialog::LoginDialog;
    // Counts the command without calling the base class, so no login runs and the dialog stays up
    // for the checks that follow.
    void OnOK() override { ++oks; }
    int oks = 0;
};

TEST_F(LoginDialogTest, EnterInThePasswordBoxIsLogin) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\n");
    RoutedLoginDialog routed(nullptr, services);
    ASSERT_TRUE(routed.Create());
    testsupport::Activate(routed);
    testsupport::TypeInto(routed, res::IDC_PASSWORD, "secret");
    testsupport::PressKey(routed, Qt::Key_Return);
    EXPECT_EQ(routed.oks, 1);
    // The field must still mask its text after Enter has been handled.
    EXPECT_EQ(testsupport::EditOf(routed, res::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
}

TEST_F(LoginDialogTest, SystemMenuEntryOpensTheAboutBoxForCommands16To31) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\n");
    Open();
    framework::SystemMenu* menu = dialog->GetSystemMenu(false);
    ASSERT_NE(menu, nullptr);
    const auto& items = menu->items();
    ASSERT_GE(items.size(), 3u);
    // "Remember passwords" and the shortcut entry come after it.
    EXPECT_TRUE(items[items.size() - 4].separator);
    EXPECT_EQ(items[items.size() - 3].id, 16u);
    EXPECT_EQ(items[items.size() - 3].text, "&About ORVELIN...");

    // The script has to be in place before the commands are sent: it presses Return in the About
    // box, which would otherwise wait for a user.
    testsupport::ModalScript script({{res::IDD_ABOUTBOX, [](framework::Dialog& about) {
                                          testsupport::PressKey(about, Qt::Key_Return);
                                      }}});
    // Both ends of the range are sent, then 0x20 as the first value past it. Exactly two recorded
    // openings show that 0x20 opened nothing.
    for (uint32_t id : {0x10u, 0x1Fu}) {
        dialog->OnSysCommand(id, 0);
    }
    dialog->OnSysCommand(0x20, 0);
    EXPECT_EQ(script.opened, (std::vector<int>{res::IDD_ABOUTBOX, res::IDD_ABOUTBOX}));
    EXPECT_TRUE(dialog->IsWindowVisible());
    dialog->OnSysCommand(framework::SC_CLOSE, 0);
    EXPECT_EQ(dialog->ModalResult(), framework::IDCANCEL);
}

TEST_F(LoginDialogTest, IconIsTheBigSmallAndDragIcon) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\n");
    Open();
    EXPECT_EQ(dialog->m_hIcon.resourceId, res::IDR_MAINFRAME);
    EXPECT_EQ(dialog->GetIcon(true), dialog->m_hIcon);
    EXPECT_EQ(dialog->GetIcon(false), dialog->m_hIcon);
    EXPECT_EQ(dialog->OnQueryDragIcon(), dialog->m_hIcon);
    QList<QSize> sizes = framework::WindowOf(*dialog)->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

// Minimised, the dialog paints its background and the 32 x 32 icon centred; otherwise it draws no icon.
TEST_F(LoginDialogTest, MinimisedDialogPaintsItsIconCentred) {
    Write("OV.ini", "1500\r\n30\r\n0\r\n0\r\n0\r\n");
    Open();
    QDialog* window = framework::WindowOf(*dialog);
    // Empty render flags leave out child widgets and the background Qt would fill in itself. The
    // magenta shows through wherever the dialog's own painting misses a pixel, and the comparison
    // then fails.
    auto paintAlone = [window] {  // the window's own painting, without its controls
        QImage image(window->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        window->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    app::IconOrigin origin = app::CentredIconOrigin(window->width(), window->height(), 32, 32);
    QImage expected(window->size(), QImage::Format_RGB32);
    expected.fill(window->palette().window().color());
    // The painter is a temporary, so it is finished with the image at the end of this statement,
    // before the image is compared.
    QPainter(&expected).drawPixmap(origin.x, origin.y, QPixmap(":/res/icon128_32.png"));

    // Checked before minimising, so that the later match can only come from the minimised state.
    EXPECT_NE(paintAlone(), expected);
    window->showMinimized();
    ASSERT_TRUE(dialog->IsIconic());
    EXPECT_EQ(paintAlone(), expected);
}

// The expected values follow (size - icon + 1) / 2: for width 374 that is 343 / 2 = 171, and for
// height 270 it is 239 / 2 = 119. A window smaller than the icon gives a negative origin, where
// rounding down would yield -11 and -16.
TEST(IconOrigin, CentresWithDivisionTruncatingTowardZero) {
    EXPECT_EQ(app::CentredIconOrigin(374, 270, 32, 32).x, 171);
    EXPECT_EQ(app::CentredIconOrigin(374, 270, 32, 32).y, 119);
    EXPECT_EQ(app::CentredIconOrigin(33, 34, 32, 32).x, 1);
    EXPECT_EQ(app::CentredIconOrigin(33, 34, 32, 32).y, 1);
    EXPECT_EQ(app::CentredIconOrigin(10, 0, 32, 32).x, -10);  // -21 / 2
    EXPECT_EQ(app::CentredIconOrigin(10, 0, 32, 32).y, -15);  // -31 / 2
}

}  // namespace
