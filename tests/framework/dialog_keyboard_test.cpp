/*
 * Sends keys, clicks and close requests to dialogs and checks where the focus goes and which
 * commands result. The fixture's dialog records command ids and stays open, so a test can send a
 * whole sequence and compare the order at the end. The tests of default behaviour run real modal
 * loops instead: DoModal blocks, so a ModalScript set up beforehand holds what to do to each
 * dialog once it opens, matched by template id.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "framework/data_exchange.h"
#include "support/dialog_driver.h"

namespace {

using framework::IDCANCEL;
using framework::IDOK;
using testsupport::Activate;
using testsupport::FocusedId;
using testsupport::PressKey;

constexpr int kMain = 102;
// The ids in the order Tab must reach them; the first must also have the focus when the dialog
// opens.
const std::vector<int> kMainTabOrder{1, 2, 1000, 1002, 1003, 1004, 1010, 1012};

// A dialog on the main template that records the commands it gets instead of acting on them.
class RecordingDialog : public framework::Dialog {
public:
    explicit RecordingDialog(int templateId = kMain) : framework::Dialog(templateId, nullptr) {
        for (int id : {1000, 1010, 1012}) {
            // The id is captured by value because the loop variable is gone by the time a command
            // arrives. The captured this ties the handler to this one object.
            MapCommand(id, [this, id] { commands.push_back(id); });
        }
    }
    // OK and Cancel are recorded through these overrides. They leave out the base class's
    // handling, which would end the dialog after the first key.
    void OnOK() override { commands.push_back(IDOK); }
    void OnCancel() override { commands.push_back(IDCANCEL); }
    std::vector<int> commands;
};

class DialogKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create());
        Activate(dialog);
    }
    int Focused() { return FocusedId(dialog, kMainTabOrder); }
    RecordingDialog dialog;
};

TEST_F(DialogKeyboardTest, FirstControlInTabOrderHasTheFocusAndTabFollowsTheTemplate) {
    // Holds the starting control plus one entry for each Tab: with 8 tab stops that makes 9
    // entries, the last equal to the first.
    std::vector<int> visited{Focused()};
    for (size_t i = 0; i < kMainTabOrder.size(); ++i) {
        PressKey(dialog, Qt::Key_Tab);
        visited.push_back(Focused());
    }
    std::vector<int> expected = kMainTabOrder;
    expected.push_back(kMainTabOrder.front());  // and round again
    EXPECT_EQ(visited, expected);

    // After the full round the focus is back on the first control, so one step backwards must wrap
    // to the last. Qt reports Shift+Tab as a key of its own, Key_Backtab.
    PressKey(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), 1012);
}

struct TabOrderCase {
    int templateId;
    std::vector<int> tabOrder;  // from the control that has the focus on open
};

class OtherDialogsTabOrderTest : public ::testing::TestWithParam<TabOrderCase> {};

// The About box, the settings dialog and the setup dialog: the focus starts on the default button and
// Tab goes round their tab stops in template order, skipping the labels.
TEST_P(OtherDialogsTabOrderTest, FocusStartsOnTheFirstTabStopAndTabFollowsTheTemplate) {
    const TabOrderCase& c = GetParam();
    framework::Dialog dialog(c.templateId, nullptr);
    ASSERT_TRUE(dialog.Create());
    Activate(dialog);
    std::vector<int> visited{FocusedId(dialog, c.tabOrder)};
    for (size_t i = 0; i < c.tabOrder.size(); ++i) {
        PressKey(dialog, Qt::Key_Tab);
        visited.push_back(FocusedId(dialog, c.tabOrder));
    }
    std::vector<int> expected = c.tabOrder;
    expected.push_back(c.tabOrder.front());
    EXPECT_EQ(visited, expected);
}

// Template 100 has a single tab stop, so Tab must leave the focus where it is: the expected visits
// are IDOK, IDOK.
INSTANTIATE_TEST_SUITE_P(Templates, OtherDialogsTabOrderTest,
                         ::testing::Values(TabOrderCase{100, {IDOK}},
                                           TabOrderCase{132, {IDOK, 1005, 1006, 1007, 1008, 1009}},
                                           TabOrderCase{133, {IDOK, 1011, 1012, 1013, 1014}}));

TEST_F(DialogKeyboardTest, EnterPressesTheDefaultButtonUnlessAPushButtonHasTheFocus) {
    framework::ControlOf(dialog, 1003)->setFocus();  // the password box
    PressKey(dialog, Qt::Key_Return);
    framework::ControlOf(dialog, 1002)->setFocus();  // a combo box's field
    // Key_Enter is the keypad's key, which Qt tells apart from Key_Return; both must press the
    // default button.
    PressKey(dialog, Qt::Key_Enter);
    framework::ControlOf(dialog, 1000)->setFocus();  // "ADD"
    PressKey(dialog, Qt::Key_Return);
    framework::ControlOf(dialog, 2)->setFocus();  // "Cancel"
    PressKey(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.commands, (std::vector<int>{IDOK, IDOK, 1000, IDCANCEL}));
}

TEST_F(DialogKeyboardTest, SpacePressesTheFocusedButton) {
    framework::ControlOf(dialog, 1012)->setFocus();
    PressKey(dialog, Qt::Key_Space);
    EXPECT_EQ(dialog.commands, std::vector<int>{1012});
}

TEST_F(DialogKeyboardTest, EscapeAndTheCloseBoxCancel) {
    framework::ControlOf(dialog, 1003)->setFocus();
    PressKey(dialog, Qt::Key_Escape);
    framework::ControlOf(dialog, 1004)->setFocus();
    PressKey(dialog, Qt::Key_Escape);
    // Closing the window takes the same path as Escape: it becomes a cancel command, and the
    // window goes away only if the handler ends the dialog.
    framework::WindowOf(dialog)->close();
    EXPECT_EQ(dialog.commands, (std::vector<int>{IDCANCEL, IDCANCEL, IDCANCEL}));
    EXPECT_TRUE(dialog.IsWindowVisible());  // this dialog's OnCancel does not end it
}

TEST_F(DialogKeyboardTest, SystemMenuHasCloseWhichCancels) {
    framework::SystemMenu* menu = dialog.GetSystemMenu(false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items().back().id, framework::SC_CLOSE);
    // The qualified name calls the base class's handler directly, without virtual dispatch.
    dialog.framework::Dialog::OnSysCommand(framework::SC_CLOSE, 0);
    EXPECT_EQ(dialog.commands, std::vector<int>{IDCANCEL});
}

// Move from the keyboard, as on Windows: the arrows move, Enter keeps the place, Escape puts it back, and
// neither key reaches the dialog's buttons.
TEST_F(DialogKeyboardTest, SystemMenuMoveFollowsTheArrowsUntilEnterOrEscape) {
    QWidget* window = framework::WindowOf(dialog);
    const QPoint start = window->pos();
    auto moveWith = [&](std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) {
        // The move command does not return until the move ends, so the keys are queued first. The
        // zero timer fires once the move is processing events; keys sent before the call would go
        // to the dialog itself.
        QTimer::singleShot(0, [&, keys] {
            for (const auto& [key, modifiers] : keys) {
                QTest::keyClick(window, key, modifiers);
            }
        });
        dialog.framework::Dialog::OnSysCommand(framework::SC_MOVE, 0);
    };
    moveWith({{Qt::Key_Right, Qt::NoModifier},
              {Qt::Key_Right, Qt::NoModifier},
              {Qt::Key_Down, Qt::ControlModifier},
              {Qt::Key_Return, Qt::NoModifier}});
    // Two plain arrows to the right make 16 pixels, 8 each, while Ctrl cuts the step down to 1
    // pixel.
    EXPECT_EQ(window->pos(), start + QPoint(16, 1));
    moveWith(
        {{Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}});
    // Left and Up would have led to start + (8, -7). Escape returns to where this second move
    // began, not to where the first one did.
    EXPECT_EQ(window->pos(), start + QPoint(16, 1));
    EXPECT_TRUE(dialog.commands.empty());
    // Once the move is over, keys are the dialog's again.
    PressKey(dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.commands, std::vector<int>{IDCANCEL});
}

TEST(DialogDefaults, OkAndCancelEndTheDialogWithTheirResults) {
    // One object is run three times in a row, so a finished dialog must be able to open again and
    // must not keep its earlier result.
    framework::Dialog about(100, nullptr);  // the About box: nothing of its own
    {
        // Each script lives in its own block, so it is gone before the next one is set up for the
        // same template.
        testsupport::ModalScript script({{100, [](framework::Dialog& d) { PressKey(d, Qt::Key_Return); }}});
        EXPECT_EQ(about.DoModal(), IDOK);
    }
    {
        testsupport::ModalScript script({{100, [](framework::Dialog& d) { PressKey(d, Qt::Key_Escape); }}});
        EXPECT_EQ(about.DoModal(), IDCANCEL);
    }
    {
        testsupport::ModalScript script(
            {{100, [](framework::Dialog& d) { framework::WindowOf(d)->close(); }}});
        EXPECT_EQ(about.DoModal(), IDCANCEL);
    }
}

TEST(DialogDefaults, UnknownTemplateCannotBeShown) {
    framework::Dialog missing(4242, nullptr);
    // The result differs from both IDOK and IDCANCEL, so a caller can tell a failure to open from
    // an answer.
    EXPECT_EQ(missing.DoModal(), -1);
}

// A dialog opened from a dialog's handler runs its own loop and is owned by the opener.
TEST(DialogDefaults, NestedModalDialogsRunInTurn) {
    class Opener : public framework::Dialog {
    public:
        Opener() : framework::Dialog(kMain, nullptr) {
            MapCommand(1010, [this] {
                // A local object is enough, since DoModal returns only after the inner dialog has
                // ended. Passing this makes the opener its parent.
                framework::Dialog inner(132, this);
                innerResult = inner.DoModal();
                innerOwnedByOpener = inner.parent() == this;
            });
        }
        // Starts at a value other than IDOK, so the check fails if the inner dialog never ran.
        int innerResult = 0;
        bool innerOwnedByOpener = false;
    } opener;
    testsupport::ModalScript script({
        {kMain,
         [](framework::Dialog& d) {
             // This click does not return until the inner dialog has been closed by its own script
             // entry. The Escape after it therefore reaches the opener and ends the outer loop
             // with IDCANCEL.
             QTest::mouseClick(framework::ControlOf(d, 1010), Qt::LeftButton);
             PressKey(d, Qt::Key_Escape);
         }},
        {132, [](framework::Dialog& d) { PressKey(d, Qt::Key_Return); }},
    });
    EXPECT_EQ(opener.DoModal(), IDCANCEL);
    EXPECT_EQ(script.opened, (std::vector<int>{kMain, 132}));
    EXPECT_EQ(opener.innerResult, IDOK);
    EXPECT_TRUE(opener.innerOwnedByOpener);
}

}  // namespace
