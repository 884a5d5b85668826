#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <map>

#include "framework/dialog_ids.h"
#include "framework/dialog_template.h"
#include "res/resource.h"
#include "support/dialog_driver.h"

// What a screen reader hears of each dialog's controls: the label before a field names it, a button or
// check box says its caption, and the picture says what it shows.
namespace {

using framework::ControlKind;

std::string AccessibleText(QWidget* widget, QAccessible::Text which) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(which).toStdString() : "<no interface>";
}

// The fields' names as a player reads them beside the fields, written out so that a label paired with
// the wrong field fails.
const std::map<int, std::map<int, std::string>> kFieldNames = {
    {res::IDD_LOGIN_DIALOG,
     {{res::IDC_USERNAME, "Username"}, {res::IDC_PASSWORD, "Password"}, {res::IDC_CHARACTER, "Character"}}},
    {res::IDD_SETTINGS, {{res::IDC_TIMING_DELAY, "Timing Delay"}, {res::IDC_RETRIES, "Retries"}}},
    {res::IDD_SETUP,
     {{res::IDC_ACCOUNT1, "Account #1"},
      {res::IDC_ACCOUNT2, "Account #2"},
      {res::IDC_ACCOUNT3, "Account #3"},
      {res::IDC_ACCOUNT4, "Account #4"}}},
};

class DialogAccessibilityTest : public ::testing::TestWithParam<int> {};

// Every control that takes the keyboard has a name: a field the one of the label right before it in the
// template (which is its buddy, and so its "labelled by"), anything else its own caption.
TEST_P(DialogAccessibilityTest, EveryControlThatTakesTheKeyboardIsNamed) {
    const framework::DialogTemplate* t = framework::FindDialogTemplate(GetParam());
    ASSERT_NE(t, nullptr);
    framework::Dialog dialog(t->id, nullptr);
    ASSERT_TRUE(dialog.Create());
    const auto fields = kFieldNames.count(t->id) ? kFieldNames.at(t->id) : std::map<int, std::string>{};
    size_t fieldsSeen = 0;
    for (size_t i = 0; i < t->controls.size(); ++i) {
        const framework::ControlTemplate& c = t->controls[i];
        if (!(c.style & framework::kTabStop)) {
            continue;
        }
        SCOPED_TRACE("control " + std::to_string(c.id) + " of template " + std::to_string(t->id));
        QWidget* widget = framework::ControlOf(dialog, c.id);
        ASSERT_NE(widget, nullptr);
        const std::string name = AccessibleText(widget, QAccessible::Name);
        if (c.kind != ControlKind::Edit && c.kind != ControlKind::ComboBox) {
            EXPECT_EQ(name, c.text);
            continue;
        }
        ASSERT_GT(i, 0u);
        ASSERT_EQ(t->controls[i - 1].kind, ControlKind::Label) << "a field needs a label right before it";
        ASSERT_EQ(fields.count(c.id), 1u) << "a new field: add its name here";
        EXPECT_EQ(name, fields.at(c.id));
        ++fieldsSeen;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        auto labels = accessible->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        auto* label = qobject_cast<QLabel*>(labels[0].first->object());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), t->controls[i - 1].text);
        EXPECT_EQ(label->buddy(), widget);
    }
    EXPECT_EQ(fieldsSeen, fields.size());
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogAccessibilityTest,
                         ::testing::Values(res::IDD_ABOUTBOX, res::IDD_LOGIN_DIALOG, res::IDD_SETTINGS,
                                           res::IDD_SETUP));

// A combo box is named after its label, whatever its field holds, which it gives as its value.
TEST(DialogAccessibility, AComboBoxKeepsItsNameWhateverItsFieldHolds) {
    framework::Dialog dialog(res::IDD_LOGIN_DIALOG, nullptr);
    ASSERT_TRUE(dialog.Create());
    auto* combo = qobject_cast<QComboBox*>(framework::ControlOf(dialog, res::IDC_USERNAME));
    ASSERT_NE(combo, nullptr);
    combo->lineEdit()->setText(QStringLiteral("demo"));
    EXPECT_EQ(AccessibleText(combo, QAccessible::Name), "Username");
    EXPECT_EQ(AccessibleText(combo, QAccessible::Value), "demo");
    EXPECT_EQ(AccessibleText(combo->lineEdit(), QAccessible::Name), "Username");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    ASSERT_EQ(accessible->childCount(), 2);
    EXPECT_EQ(accessible->child(1)->object(), combo->lineEdit());
    EXPECT_EQ(accessible->indexOfChild(accessible->child(1)), 1);
    EXPECT_EQ(accessible->focusChild()->object(), combo->lineEdit());
    EXPECT_TRUE(accessible->state().expandable);
    EXPECT_FALSE(accessible->state().expanded);
    EXPECT_TRUE(accessible->state().editable);
}

// An empty field reads as empty: no text, and its value is not its name.
TEST(DialogAccessibility, AnEmptyComboBoxHasNoValue) {
    framework::Dialog dialog(res::IDD_LOGIN_DIALOG, nullptr);
    ASSERT_TRUE(dialog.Create());
    auto* combo = qobject_cast<QComboBox*>(framework::ControlOf(dialog, res::IDC_CHARACTER));
    ASSERT_NE(combo, nullptr);
    combo->clear();
    combo->lineEdit()->clear();
    EXPECT_EQ(AccessibleText(combo, QAccessible::Name), "Character");
    EXPECT_EQ(AccessibleText(combo, QAccessible::Value), "");
    EXPECT_EQ(AccessibleText(combo->lineEdit(), QAccessible::Value), "");
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(combo->lineEdit())->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 0);
}

// A password typed into its field is read by no one: not as its value, not through its text, not masked.
TEST(DialogAccessibility, APasswordFieldHasNoTextToRead) {
    framework::Dialog dialog(res::IDD_LOGIN_DIALOG, nullptr);
    ASSERT_TRUE(dialog.Create());
    auto* field = qobject_cast<QLineEdit*>(framework::ControlOf(dialog, res::IDC_PASSWORD));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("wrong"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "Password");
    EXPECT_EQ(accessible->text(QAccessible::Value).toStdString(), "");
    EXPECT_TRUE(accessible->state().passwordEdit);
    EXPECT_TRUE(accessible->state().editable);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 0);
    EXPECT_EQ(text->text(0, 5).toStdString(), "");
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).toStdString(), "");
}

TEST(DialogAccessibility, ThePictureSaysWhatItShows) {
    framework::Dialog dialog(res::IDD_LOGIN_DIALOG, nullptr);
    ASSERT_TRUE(dialog.Create());
    int pictures = 0;
    for (QLabel* label : framework::WindowOf(dialog)->findChildren<QLabel*>()) {
        if (label->pixmap().isNull()) {
            continue;
        }
        ++pictures;
        EXPECT_EQ(AccessibleText(label, QAccessible::Name), "ORVELIN");
    }
    EXPECT_EQ(pictures, 1);
}

}  // namespace
