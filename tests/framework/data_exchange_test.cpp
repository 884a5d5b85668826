/*
 * Drives Qt dialogs through UpdateData in both directions: false writes the members into the
 * controls, true reads the controls back and stops at the first box that holds no integer. The
 * fixture's dialog lists its exchanges once, in DoDataExchange, so one order of calls serves both
 * directions, and a fake message box collects the prompts. The later tests turn to how errors and
 * messages are delivered: an exception escaping a command, the hook that answers Qt message boxes,
 * and a child dialog that borrows its parent's message box.
 */
#include "framework/data_exchange.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "fakes/fake_message_box.h"
#include "files/text_file.h"
#include "support/dialog_driver.h"

namespace {

using testsupport::Activate;
using testsupport::EditOf;
using testsupport::TypeInto;

constexpr int kSettingsTemplate = 132;  // two edit boxes 1008, 1009 and check boxes 1005 to 1007

class ExchangeDialog : public framework::Dialog {
public:
    ExchangeDialog() : framework::Dialog(kSettingsTemplate, nullptr) {}
    void DoDataExchange(framework::DataExchange& dx) override {
        dx.Int(1008, first);
        dx.Check(1006, check);
        // Box 1009 is exchanged twice, and the order counts. On writing, the later call wins, so
        // the box ends up showing second; on reading, text has already taken the raw characters
        // when the integer is parsed, so it is filled even if that parse fails.
        dx.Text(1009, text);
        dx.Int(1009, second);
    }
    int32_t first = 0;
    int32_t check = 0;
    std::string text;
    int32_t second = 0;
};

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.SetMessageBox(messages);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use the
        // controls without checking creation again.
        ASSERT_TRUE(dialog.Create());
        Activate(dialog);
    }
    QCheckBox* Box() { return qobject_cast<QCheckBox*>(framework::ControlOf(dialog, 1006)); }
    // Declared before the dialog, which refers to it, so that it is destroyed after the dialog.
    fakes::FakeMessageBox messages;
    ExchangeDialog dialog;
};

TEST_F(DataExchangeTest, MembersGoToControlsAsDecimalTextAndTicks) {
    dialog.first = -1500;
    dialog.check = 1;
    dialog.text = "ignored";  // the integer of the same box is exchanged after it
    dialog.second = 30;
    ASSERT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(EditOf(dialog, 1008)->text(), "-1500");
    EXPECT_TRUE(Box()->isChecked());
    EXPECT_EQ(EditOf(dialog, 1009)->text(), "30");
    // Writing 0 over a ticked box shows that the exchange also clears a tick, not just sets one.
    dialog.check = 0;
    dialog.UpdateData(false);
    EXPECT_FALSE(Box()->isChecked());
}

TEST_F(DataExchangeTest, ControlsGoToMembers) {
    // The blanks around the number are accepted: " 250 " is read as 250.
    TypeInto(dialog, 1008, " 250 ");
    TypeInto(dialog, 1009, "-7");
    QTest::mouseClick(Box(), Qt::LeftButton);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.first, 250);
    EXPECT_EQ(dialog.check, 1);
    EXPECT_EQ(dialog.text, "-7");
    EXPECT_EQ(dialog.second, -7);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DataExchangeTest, AnEditBoxDropsTheLineBreaksOfAPastedText) {
    // A password pasted with its line end: the site's field drops it, so must the box.
    QLineEdit* edit = EditOf(dialog, 1009);
    edit->setText("ab");
    // The cursor stands between a and b, so the paste lands there: a, then x and y, then b. The
    // three line break characters vanish without leaving blanks, and the cursor moves from 1 to 3,
    // past the two characters kept.
    edit->setCursorPosition(1);
    QApplication::clipboard()->setText("x\r\ny\n");
    edit->paste();
    EXPECT_EQ(edit->text(), "axyb");
    EXPECT_EQ(edit->cursorPosition(), 3);
}

TEST_F(DataExchangeTest, NonIntegerPromptsStopsAtThatBoxAndFocusesIt) {
    // A value other than the initial 0, so that a failed parse storing 0 would be noticed.
    dialog.second = 99;
    TypeInto(dialog, 1008, "12");
    QTest::mouseClick(Box(), Qt::LeftButton);
    TypeInto(dialog, 1009, "lots");
    // Moves the focus to a button first; finding it in box 1009 afterwards then proves that the
    // failed exchange put it there.
    framework::ControlOf(dialog, 1)->setFocus();
    EXPECT_FALSE(dialog.UpdateData(true));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Please enter an integer.");
    EXPECT_EQ(dialog.first, 12);  // taken before the failing box
    EXPECT_EQ(dialog.check, 1);
    EXPECT_EQ(dialog.text, "lots");
    EXPECT_EQ(dialog.second, 99);  // the failing box leaves its member alone
    EXPECT_EQ(framework::WindowOf(dialog)->focusWidget(), framework::ControlOf(dialog, 1009));
    EXPECT_EQ(EditOf(dialog, 1009)->selectedText(), "lots");
}

TEST_F(DataExchangeTest, EmptyBoxIsNoInteger) {
    // Empty text does not count as 0: the read fails and prompts once, as for letters.
    EditOf(dialog, 1008)->clear();
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(DataExchangeTest, OkWithANonIntegerKeepsTheDialogOpen) {
    TypeInto(dialog, 1008, "x");
    testsupport::PressKey(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.IsWindowVisible());
    TypeInto(dialog, 1008, "5");
    // Both boxes get a number, because a failure in either would keep the dialog open on Enter.
    TypeInto(dialog, 1009, "6");
    testsupport::PressKey(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.ModalResult(), framework::IDOK);
    EXPECT_EQ(dialog.first, 5);
    EXPECT_EQ(dialog.second, 6);
}

// A file error escaping a command is reported, naming the file and the reason, and the dialog stays.
TEST(CommandDispatcher, ReportsAFileErrorAndKeepsTheDialogOpen) {
    class FailingDialog : public framework::Dialog {
    public:
        FailingDialog() : framework::Dialog(102, nullptr) {
            MapCommand(1000, [this] {
                // Counted before the throw, so the count tells how often the handler was entered,
                // although it never finishes.
                ++started;
                // Thrown while Qt delivers a click. Qt does not support exceptions passing through
                // its event delivery, so this one has to be caught before it gets there.
                throw files::FileError("Alice", "No space left on device");
            });
        }
        int started = 0;
    } dialog;
    fakes::FakeMessageBox messages;
    dialog.SetMessageBox(messages);
    ASSERT_TRUE(dialog.Create());
    QTest::mouseClick(framework::ControlOf(dialog, 1000), Qt::LeftButton);
    // The second click shows that commands still run after the first error, with a report for
    // each.
    QTest::mouseClick(framework::ControlOf(dialog, 1000), Qt::LeftButton);
    EXPECT_EQ(dialog.started, 2);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[0].text.find("\"Alice\""), std::string::npos);
    EXPECT_NE(messages.shown[0].text.find("No space left on device"), std::string::npos);
    EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(dialog.IsWindowVisible());
}

TEST(QtMessageBoxHook, AnswersInsteadOfShowing) {
    // Has to exist before Show is called, which would otherwise wait for a user to answer.
    testsupport::AnsweredMessageBoxes answered;
    framework::QtMessageBox box;
    box.Show("hello", "ORVELIN", platform::MessageIcon::Warning);
    EXPECT_EQ(answered.texts, std::vector<std::string>{"hello"});
}

// A dialog without a service of its own uses its owner's.
TEST(DialogMessageBox, ComesFromTheParent) {
    fakes::FakeMessageBox messages;
    framework::Dialog parent(102, nullptr);
    parent.SetMessageBox(messages);
    framework::Dialog child(132, &parent);
    // Compares addresses: the child hands out the parent's very object, and does so before either
    // dialog is created.
    EXPECT_EQ(&child.messageBox(), &messages);
}

}  // namespace
