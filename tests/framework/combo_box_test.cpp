#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <random>

#include "framework/byte_text.h"
#include "framework/controls.h"
#include "framework/data_exchange.h"
#include "support/dialog_driver.h"

namespace {

using testsupport::Activate;
using testsupport::ComboOf;
using testsupport::PressKey;
using testsupport::Settle;

constexpr int kTemplate = 102;  // the main dialog's template: two drop-down combo boxes
constexpr int kCombo = 1002;

// A dialog on the template with its combo box bound and every notification recorded, in order.
class ComboDialog : public framework::Dialog {
public:
    ComboDialog() : framework::Dialog(kTemplate, nullptr) {
        MapComboCloseUp(kCombo, [this] {
            ++closeUps;
            selectionAtCloseUp = m_combo.GetCurSel();
            events.push_back("closeup");
        });
        MapComboSelChange(kCombo, [this] { events.push_back("select " + m_combo.GetWindowText()); });
        MapComboEditChange(kCombo, [this] { events.push_back("edit " + m_combo.GetWindowText()); });
        MapComboDeleteItem(kCombo, [this](int index) {
            events.push_back("delete " + std::to_string(index) +
                             (m_combo.GetDroppedState() ? " dropped" : ""));
        });
    }
    void DoDataExchange(framework::DataExchange& dx) override {
        dx.Control(kCombo, m_combo);
        dx.ComboString(kCombo, m_text);
    }
    framework::ComboBox m_combo;
    std::string m_text;
    int closeUps = 0;
    int selectionAtCloseUp = -2;
    std::vector<std::string> events;
};

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create());
        Activate(dialog);
        combo = ComboOf(dialog, kCombo);
    }
    void Fill(std::initializer_list<const char*> items) {
        for (const char* item : items) {
            dialog.m_combo.AddString(item);
        }
    }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (int i = 0; i < dialog.m_combo.GetCount(); ++i) {
            items.push_back(dialog.m_combo.GetLBText(i));
        }
        return items;
    }
    ComboDialog dialog;
    QComboBox* combo = nullptr;
};

TEST_F(ComboBoxTest, ListStaysSortedIgnoringCaseAndAddingLeavesFieldAndSelectionAlone) {
    dialog.m_combo.SetWindowText("typed");
    Fill({"delta", "Bravo", "alpha", "Charlie", "bravo2"});
    EXPECT_EQ(Items(), (std::vector<std::string>{"alpha", "Bravo", "bravo2", "Charlie", "delta"}));
    EXPECT_EQ(dialog.m_combo.GetCurSel(), -1);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "typed");

    dialog.m_combo.SetCurSel(2);
    dialog.m_combo.AddString("aardvark");  // goes before the selected item, which stays selected
    EXPECT_EQ(dialog.m_combo.GetCurSel(), 3);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "bravo2");
    EXPECT_EQ(dialog.m_combo.AddString("zulu"), 6);
}

TEST_F(ComboBoxTest, DuplicatesAndEmptyItemsAreKept) {
    // Items equal but for letter case stay in the order they were added.
    Fill({"x", "", "b", "x", "B", "a", "b"});
    EXPECT_EQ(Items(), (std::vector<std::string>{"", "a", "b", "B", "b", "x", "x"}));
}

TEST_F(ComboBoxTest, ResetContentEmptiesListAndField) {
    Fill({"a", "b"});
    dialog.m_combo.SetCurSel(1);
    dialog.m_combo.ResetContent();
    EXPECT_EQ(dialog.m_combo.GetCount(), 0);
    EXPECT_EQ(dialog.m_combo.GetCurSel(), -1);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "");
}

// The list as one-by-one insertion makes it: each text after every item that compares before it or equal
// to it, case ignored by the toolkit's own comparison of the texts the box shows.
class OneByOneList {
public:
    int Add(const std::string& bytes) {
        QString text = framework::TextFromBytes(bytes);
        auto at =
            std::upper_bound(m_texts.begin(), m_texts.end(), text, [](const QString& a, const QString& b) {
                return QString::compare(a, b, Qt::CaseInsensitive) < 0;
            });
        int place = static_cast<int>(at - m_texts.begin());
        m_texts.insert(at, text);
        m_bytes.insert(m_bytes.begin() + place, bytes);
        return place;
    }
    // The first item from the top that begins with text, case ignored; -1 when none does.
    int FirstBeginningWith(const std::string& bytes) const {
        QString text = framework::TextFromBytes(bytes);
        for (size_t i = 0; i < m_texts.size(); ++i) {
            if (m_texts[i].startsWith(text, Qt::CaseInsensitive)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    const std::vector<std::string>& Items() const { return m_bytes; }

private:
    std::vector<QString> m_texts;
    std::vector<std::string> m_bytes;
};

// Names whose order is easy to get wrong: letter case, equal beginnings (also past eight bytes), the
// punctuation between the capitals and the small letters, duplicates, the empty name, accented and other
// non-ASCII letters (one that folds to an ASCII letter), bytes that are no UTF-8, a text that looks like
// the escape of such a byte, and an embedded NUL.
const std::vector<std::string> kTrickyNames{"bob",
                                            "Bob",
                                            "BOB",
                                            "bobby",
                                            "Bobby",
                                            "bo",
                                            "b",
                                            "B",
                                            "",
                                            "",
                                            "al",
                                            "alice",
                                            "Alice",
                                            "ali",
                                            "ALICE",
                                            "abcdefgh",
                                            "ABCDEFGH1",
                                            "abcdefgh0",
                                            "abcdefghij",
                                            "abcdefghijklmnopqrstuvwxyz",
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                            "_x",
                                            "[x",
                                            "`x",
                                            "{x",
                                            "^",
                                            "~",
                                            "Zed",
                                            "zed",
                                            "z",
                                            "@",
                                            " space",
                                            "0",
                                            "9lives",
                                            "10",
                                            "1",
                                            "\xC3\x89va",
                                            "\xC3\xA9va",
                                            "\xC3\xA9mile",
                                            "Eva",
                                            "eva",
                                            "Zo\xC3\xAB",
                                            "stra\xC3\x9F"
                                            "e",
                                            "STRASSE",
                                            "\xE2\x84\xAA"
                                            "elvin",
                                            "kelvin",
                                            "Kelvin",
                                            "\xFF",
                                            "a\x80"
                                            "b",
                                            "a",
                                            "A",
                                            "\xE9t\xE9",
                                            "\xEF\x9D\x81",
                                            "\xF0\x9F\x98\x80"
                                            "smile",
                                            "\xD0\x91\xD0\xBE\xD0\xB1",
                                            "\xD0\xB1\xD0\xBE\xD0\xB1",
                                            std::string("a\0b", 3),
                                            "bob",
                                            "Alice",
                                            "\xC3\xA9va",
                                            "\xFF",
                                            ""};

// Every name built from the tricky ones, enough to fill many runs of the box's held-back items.
std::vector<std::string> ManyNames(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> names;
    while (names.size() < count) {
        std::string name = kTrickyNames[random() % kTrickyNames.size()];
        if (random() % 2) {
            name += kTrickyNames[random() % kTrickyNames.size()];
        }
        names.push_back(name);
    }
    return names;
}

class SortedFillTest : public ComboBoxTest {
protected:
    // Adds each name to the box and to the reference, checking each index given back.
    void AddEach(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            ASSERT_EQ(dialog.m_combo.AddString(name), reference.Add(name)) << name;
        }
    }
    OneByOneList reference;
};

TEST_F(SortedFillTest, GivesTheListOneByOneInsertionGivesWhateverTheOrderOfAdding) {
    std::vector<std::vector<std::string>> orders{kTrickyNames, kTrickyNames, ManyNames(3000, 1),
                                                 ManyNames(3000, 2)};
    std::reverse(orders[1].begin(), orders[1].end());
    std::sort(orders[3].begin(), orders[3].end());  // in order, as a list written out comes back
    for (const auto& names : orders) {
        dialog.m_combo.ResetContent();
        reference = OneByOneList();
        AddEach(names);
        EXPECT_EQ(Items(), reference.Items());
    }
}

TEST_F(SortedFillTest, AddingToAListAlreadyShownGivesTheSameListAsOneByOne) {
    std::vector<std::string> names = ManyNames(2000, 3);
    AddEach(std::vector<std::string>(names.begin(), names.begin() + 700));
    EXPECT_EQ(Items(), reference.Items());  // read: the items so far are in the list the toolkit shows
    AddEach(std::vector<std::string>(names.begin() + 700, names.end()));
    AddEach(kTrickyNames);
    EXPECT_EQ(Items(), reference.Items());
    // One at a time into a long list, each selected at the index given back, as ADD does.
    for (const char* name : {"bob", "", "\xC3\xA9va", "zzz", "\xFF"}) {
        int place = dialog.m_combo.AddString(name);
        ASSERT_EQ(place, reference.Add(name));
        EXPECT_EQ(dialog.m_combo.SetCurSel(place), place);
        EXPECT_EQ(dialog.m_combo.GetWindowText(), name);
    }
    EXPECT_EQ(Items(), reference.Items());

    // An item taken out right after a fill is the one at that index in the whole list.
    AddEach(ManyNames(300, 7));
    EXPECT_EQ(dialog.m_combo.DeleteString(2), static_cast<int>(reference.Items().size()) - 1);
    std::vector<std::string> expected = reference.Items();
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(Items(), expected);
}

TEST_F(SortedFillTest, ToolkitsOwnListCatchesUpWhenTheEventLoopTurns) {
    AddEach(ManyNames(500, 4));
    Settle();
    ASSERT_EQ(combo->count(), static_cast<int>(reference.Items().size()));
    for (int i = 0; i < combo->count(); ++i) {
        ASSERT_EQ(combo->itemText(i), framework::TextFromBytes(reference.Items()[static_cast<size_t>(i)]));
    }
}

// Adding keeps the selected item selected wherever it moves, or keeps none selected with the field as it
// was; the exchange and the drop-down then find the first item that begins with a text, as before.
TEST_F(SortedFillTest, SelectionFieldAndPrefixSearchesHoldAfterABigFill) {
    dialog.m_combo.SetWindowText("typed");
    AddEach(ManyNames(1500, 5));
    EXPECT_EQ(dialog.m_combo.GetCurSel(), -1);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "typed");

    int selected = reference.FirstBeginningWith("kelvin");
    ASSERT_GE(selected, 0);
    dialog.m_combo.SetCurSel(selected);
    std::string selectedText = dialog.m_combo.GetWindowText();
    AddEach(ManyNames(1500, 6));
    Settle();
    EXPECT_EQ(dialog.m_combo.GetLBText(dialog.m_combo.GetCurSel()), selectedText);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), selectedText);
    EXPECT_EQ(Items(), reference.Items());

    for (const char* text : {"B", "ali", "\xC3\xA9", "\xC3\x89", "abcdefgh0", "\xFF", "_", "nobody"}) {
        dialog.m_text = text;
        dialog.UpdateData(false);
        int expected = reference.FirstBeginningWith(text);
        if (expected >= 0) {
            EXPECT_EQ(dialog.m_combo.GetCurSel(), expected) << text;
            EXPECT_EQ(dialog.m_combo.GetWindowText(), reference.Items()[static_cast<size_t>(expected)])
                << text;
        } else {
            EXPECT_EQ(dialog.m_combo.GetWindowText(), text);
        }
    }
    Settle();
    EXPECT_TRUE(dialog.events.empty());  // none of it was the player's doing
}

struct SelectCase {
    const char* member;
    int selectedBefore;
    int expectedSelection;
    const char* expectedField;
};

class ExchangeToComboTest : public ComboBoxTest, public ::testing::WithParamInterface<SelectCase> {};

// Items, sorted: "Alfred", "alice", "Bob", "bobby", "Carl".
TEST_P(ExchangeToComboTest, SelectsFirstItemBeginningWithTheTextElseShowsTheText) {
    const SelectCase& c = GetParam();
    Fill({"Bob", "alice", "Carl", "bobby", "Alfred"});
    dialog.m_combo.SetCurSel(c.selectedBefore);
    dialog.m_text = c.member;
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.m_combo.GetCurSel(), c.expectedSelection);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), c.expectedField);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExchangeToComboTest,
    ::testing::Values(SelectCase{"bob", -1, 2, "Bob"},      // first from the top, case ignored
                      SelectCase{"BOBB", -1, 3, "bobby"},   // a prefix shows the full name
                      SelectCase{"al", 4, 0, "Alfred"},     // the search starts at the top
                      SelectCase{"Alice", -1, 1, "alice"},  //
                      SelectCase{"Dave", 3, 3, "Dave"},     // no match: selection stays, field shows text
                      SelectCase{"Bobby Jr", -1, -1, "Bobby Jr"},  // longer than any item: no match
                      SelectCase{"", -1, 0, "Alfred"}));           // every item begins with the empty text

TEST_F(ComboBoxTest, ExchangeFromComboTakesTheFieldText) {
    Fill({"Bob"});
    dialog.m_combo.SetCurSel(0);
    testsupport::TypeInto(dialog, kCombo, "Bo");
    dialog.UpdateData(true);
    EXPECT_EQ(dialog.m_text, "Bo");
    EXPECT_EQ(dialog.m_combo.GetCurSel(), -1);  // typing leaves no item selected
}

// A name from a file of the old code page shows as its text and goes back as its bytes, however it comes
// to the field: picked, given by the exchange, or typed to look as it does. A name typed anew is UTF-8.
TEST_F(ComboBoxTest, ANameOfTheOldCodePageShowsAsItsTextAndGoesBackAsItsBytes) {
    Fill({"Jos\xE9",
          "Ren\xE9"
          "e",
          "caf\xC3\xA9", "\x80\x81\xFF"});
    EXPECT_EQ(Items(), (std::vector<std::string>{"caf\xC3\xA9", "Jos\xE9",
                                                 "Ren\xE9"
                                                 "e",
                                                 "\x80\x81\xFF"}));
    EXPECT_EQ(combo->itemText(1), QString::fromUtf8("José"));
    EXPECT_EQ(combo->itemText(3), QString::fromUtf8("€\u0081ÿ"));

    dialog.m_combo.SetCurSel(1);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "Jos\xE9");
    struct Case {
        std::string member;
        int selection;
        std::string field;
    };
    for (const Case& c : std::vector<Case>{{"Ren\xE9"
                                            "e",
                                            2,
                                            "Ren\xE9"
                                            "e"},
                                           {"ren\xE9", 2,
                                            "Ren\xE9"
                                            "e"},  // a prefix, case ignored
                                           {"\x80\x81", 3, "\x80\x81\xFF"},
                                           {"Zo\xEB", 3, "Zo\xEB"},  // no item: the field keeps it
                                           {"\xE2\x82\xC0\xAF", 3, "\xE2\x82\xC0\xAF"}}) {
        dialog.m_text = c.member;
        dialog.UpdateData(false);
        EXPECT_EQ(dialog.m_combo.GetCurSel(), c.selection) << c.member;
        dialog.UpdateData(true);
        EXPECT_EQ(dialog.m_text, c.field) << c.member;
    }

    for (const auto& [typed, bytes] :
         std::vector<std::pair<const char*, std::string>>{{"José", "Jos\xE9"},
                                                          {"café", "caf\xC3\xA9"},
                                                          {"Josée",
                                                           "Jos\xC3\xA9"
                                                           "e"},
                                                          {"josé", "jos\xC3\xA9"}}) {
        // Letters past ASCII come as an input method gives them.
        QLineEdit* edit = testsupport::EditOf(dialog, kCombo);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QInputMethodEvent input;
        input.setCommitString(QString::fromUtf8(typed));
        QApplication::sendEvent(edit, &input);
        ASSERT_EQ(combo->currentText(), QString::fromUtf8(typed));
        dialog.UpdateData(true);
        EXPECT_EQ(dialog.m_text, bytes) << typed;
    }
}

// Two files whose names show alike, one in the old code page and one in UTF-8: each name finds its own.
TEST_F(ComboBoxTest, NamesThatShowAlikeEachFindTheirOwnItem) {
    Fill({"Jos\xE9", "Jos\xC3\xA9"});
    for (const std::string& name : {std::string("Jos\xC3\xA9"), std::string("Jos\xE9")}) {
        dialog.m_text = name;
        dialog.UpdateData(false);
        dialog.UpdateData(true);
        EXPECT_EQ(dialog.m_text, name);
        EXPECT_EQ(dialog.m_combo.SelectString(-1, name), name == "Jos\xE9" ? 0 : 1);
    }
    // A prefix still finds the first that begins with it.
    EXPECT_EQ(dialog.m_combo.SelectString(-1, "Jo"), 0);
}

TEST_F(ComboBoxTest, TypedTextNeverJoinsTheList) {
    Fill({"Bob"});
    testsupport::TypeInto(dialog, kCombo, "Newcomer");
    PressKey(dialog, Qt::Key_Return);
    EXPECT_EQ(Items(), std::vector<std::string>{"Bob"});
}

TEST_F(ComboBoxTest, FieldTakesOnlyWhatFitsWhenItDoesNotScroll) {
    testsupport::TypeInto(dialog, kCombo, std::string(300, 'W'));
    std::string field = dialog.m_combo.GetWindowText();
    EXPECT_GT(field.size(), 3u);
    EXPECT_LT(field.size(), 300u);
}

TEST_F(ComboBoxTest, DroppingTheListSelectsTheFirstItemBeginningWithTheField) {
    Fill({"Bob", "bobby", "Carl"});
    testsupport::TypeInto(dialog, kCombo, "BOBB");
    PressKey(dialog, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(dialog.m_combo.GetDroppedState());
    EXPECT_EQ(dialog.m_combo.GetCurSel(), 1);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "BOBB");
    PressKey(dialog, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(dialog.m_combo.GetDroppedState());
    EXPECT_TRUE(framework::WindowOf(dialog)->isVisible());  // Escape closed the list, not the dialog
    EXPECT_EQ(dialog.closeUps, 1);
    EXPECT_EQ(dialog.selectionAtCloseUp, 1);
}

// Each way of closing the list reports one close-up, after a pick has been taken.
TEST_F(ComboBoxTest, CloseUpIsReportedForEveryWayOfClosingTheList) {
    Fill({"alpha", "bravo", "charlie"});

    PressKey(dialog, Qt::Key_Tab);  // any focus will do; open with the keyboard
    dialog.m_combo.SetFocus();
    PressKey(dialog, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(dialog.m_combo.GetDroppedState());
    PressKey(dialog, Qt::Key_Down);
    PressKey(dialog, Qt::Key_Down);
    PressKey(dialog, Qt::Key_Return);  // keyboard pick
    Settle();
    EXPECT_EQ(dialog.closeUps, 1);
    EXPECT_EQ(dialog.selectionAtCloseUp, 1);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "bravo");

    PressKey(dialog, Qt::Key_Up, Qt::AltModifier);  // Alt+Up opens as well
    ASSERT_TRUE(dialog.m_combo.GetDroppedState());
    PressKey(dialog, Qt::Key_Down);
    PressKey(dialog, Qt::Key_Up, Qt::AltModifier);  // and closes, keeping the highlighted item
    Settle();
    EXPECT_FALSE(dialog.m_combo.GetDroppedState());
    EXPECT_EQ(dialog.closeUps, 2);
    EXPECT_EQ(dialog.selectionAtCloseUp, 2);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "charlie");

    dialog.m_combo.ShowDropDown(true);
    QAbstractItemView* view = combo->view();
    QRect first = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());  // mouse pick
    Settle();
    EXPECT_EQ(dialog.closeUps, 3);
    EXPECT_EQ(dialog.selectionAtCloseUp, 0);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "alpha");

    dialog.m_combo.ShowDropDown(true);
    dialog.m_combo.ShowDropDown(false);  // closed without a pick
    Settle();
    EXPECT_EQ(dialog.closeUps, 4);
    EXPECT_EQ(dialog.selectionAtCloseUp, 0);
}

TEST_F(ComboBoxTest, EnterClosesAListWithNothingHighlightedKeepingTheField) {
    Fill({"alpha", "bravo"});
    testsupport::TypeInto(dialog, kCombo, "zulu");
    PressKey(dialog, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(dialog.m_combo.GetDroppedState());
    PressKey(dialog, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(dialog.m_combo.GetDroppedState());
    EXPECT_EQ(dialog.closeUps, 1);
    EXPECT_EQ(dialog.selectionAtCloseUp, -1);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "zulu");
    EXPECT_TRUE(framework::WindowOf(dialog)->isVisible());  // the list took the Enter, not the dialog
}

TEST_F(ComboBoxTest, TabClosesTheListKeepingTheHighlightedItemAndMovesOn) {
    const std::vector<int> tabOrder{1, 2, 1000, 1002, 1003};
    Fill({"alpha", "bravo"});
    dialog.m_combo.SetFocus();
    PressKey(dialog, Qt::Key_Down, Qt::AltModifier);
    PressKey(dialog, Qt::Key_Down);
    PressKey(dialog, Qt::Key_Tab);
    Settle();
    EXPECT_FALSE(dialog.m_combo.GetDroppedState());
    EXPECT_EQ(dialog.closeUps, 1);
    EXPECT_EQ(dialog.selectionAtCloseUp, 0);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "alpha");
    EXPECT_EQ(testsupport::FocusedId(dialog, tabOrder), 1003);

    dialog.m_combo.SetFocus();
    PressKey(dialog, Qt::Key_Down, Qt::AltModifier);
    PressKey(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
    Settle();
    EXPECT_FALSE(dialog.m_combo.GetDroppedState());
    EXPECT_EQ(dialog.closeUps, 2);
    EXPECT_EQ(testsupport::FocusedId(dialog, tabOrder), 1000);
}

TEST_F(ComboBoxTest, ArrowKeysInTheClosedBoxChangeTheSelectionWithoutCloseUp) {
    Fill({"alpha", "bravo"});
    dialog.m_combo.SetFocus();
    PressKey(dialog, Qt::Key_Down);
    PressKey(dialog, Qt::Key_Down);
    Settle();
    EXPECT_EQ(dialog.m_combo.GetCurSel(), 1);
    EXPECT_EQ(dialog.closeUps, 0);
}

// The player's own choices and edits are reported; what the program does to the box is not.
TEST_F(ComboBoxTest, ChoosingAndEditingAreReportedButTheProgramsChangesAreNot) {
    Fill({"alpha", "bravo", "charlie"});
    dialog.m_combo.SetCurSel(1);
    dialog.m_combo.SetWindowText("x");
    dialog.m_combo.AddString("delta");
    dialog.m_text = "ch";
    dialog.UpdateData(false);
    Settle();
    EXPECT_TRUE(dialog.events.empty());

    dialog.m_combo.SetFocus();
    PressKey(dialog, Qt::Key_Up);  // closed box: charlie to bravo
    testsupport::TypeInto(dialog, kCombo, "al");
    PressKey(dialog, Qt::Key_Down, Qt::AltModifier);  // alpha highlighted, as the field begins it
    PressKey(dialog, Qt::Key_Down);
    PressKey(dialog, Qt::Key_Return);  // bravo, picked in the list
    Settle();
    PressKey(dialog, Qt::Key_Down, Qt::AltModifier);
    PressKey(dialog, Qt::Key_Down);
    PressKey(dialog, Qt::Key_Tab);  // charlie, kept by Tab
    Settle();
    dialog.m_combo.ShowDropDown(true);
    QAbstractItemView* view = combo->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    Settle();
    EXPECT_EQ(dialog.events,
              (std::vector<std::string>{"select bravo", "edit a", "edit al", "select bravo", "closeup",
                                        "select charlie", "closeup", "select alpha", "closeup"}));
}

// Shift+Delete on the highlighted item of the dropped list closes the list and asks for that item to go,
// after the close-up; the item stays until the dialog takes it out.
TEST_F(ComboBoxTest, ShiftDeleteInTheDroppedListAsksForTheHighlightedItemToGo) {
    Fill({"alpha", "bravo", "charlie"});
    dialog.m_combo.SetFocus();
    PressKey(dialog, Qt::Key_Down, Qt::AltModifier);
    PressKey(dialog, Qt::Key_Delete, Qt::ShiftModifier);  // nothing highlighted: nothing asked
    PressKey(dialog, Qt::Key_Down);
    PressKey(dialog, Qt::Key_Down);
    PressKey(dialog, Qt::Key_Delete);  // Delete alone keeps the list as it is
    EXPECT_TRUE(dialog.m_combo.GetDroppedState());
    PressKey(dialog, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_FALSE(dialog.m_combo.GetDroppedState());
    Settle();
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"closeup", "delete 1"}));
    EXPECT_EQ(Items(), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
    EXPECT_EQ(dialog.m_combo.GetCurSel(), -1);  // the highlight was not a pick

    // In the closed box, Shift+Delete is the field's own (cut), never a request.
    dialog.events.clear();
    dialog.m_combo.SetCurSel(2);
    testsupport::EditOf(dialog, kCombo)->selectAll();
    PressKey(dialog, Qt::Key_Delete, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(std::count(dialog.events.begin(), dialog.events.end(), "delete 2"), 0);
    EXPECT_EQ(Items().size(), 3u);
}

TEST_F(ComboBoxTest, DeleteStringKeepsTheFieldAndTheOtherItemsSelection) {
    Fill({"alpha", "bravo", "charlie"});
    dialog.m_combo.SetCurSel(2);
    EXPECT_EQ(dialog.m_combo.DeleteString(0), 2);
    EXPECT_EQ(dialog.m_combo.GetCurSel(), 1);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "charlie");
    EXPECT_EQ(dialog.m_combo.DeleteString(1), 1);  // the selected one: the field keeps its text
    EXPECT_EQ(dialog.m_combo.GetCurSel(), -1);
    EXPECT_EQ(dialog.m_combo.GetWindowText(), "charlie");
    EXPECT_EQ(dialog.m_combo.DeleteString(5), framework::CB_ERR);
    EXPECT_EQ(Items(), std::vector<std::string>{"bravo"});
    EXPECT_TRUE(dialog.events.empty());
}

}  // namespace
