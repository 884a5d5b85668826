/*
 * Looks up each dialog template by id with FindDialogTemplate and compares it with a table of
 * expected values. One parameterised test runs once per table entry, so a mismatch in one dialog
 * does not keep the others from being checked. Controls are paired by their index, which makes
 * their order part of the check. Only the template data is read; no dialog is opened.
 */
#include <gtest/gtest.h>

#include "framework/dialog_ids.h"
#include "framework/dialog_template.h"
#include "res/resource.h"

// The program's four dialog templates, control by control, in tab order: every id, text (byte for
// byte, double spaces included), position, size and style. Written out here rather than read from the
// resources, so that a changed caption or a moved control fails.
namespace {

using namespace framework;
using K = ControlKind;

// Filled by position in the table below, so the order of the fields must not change without it.
// Many controls share kNoId, which is why the index and not the id tells them apart.
struct ExpectedControl {
    ControlKind kind;
    int id;
    // An empty string is not the same as null: it requires the control to have no text, as for the
    // edit fields.
    const char* text;  // null: the implementer's own wording, only required to be there
    int x, y, cx, cy;
    // Compared for equality, so an extra style bit fails just like a missing one.
    uint32_t style;
};

struct ExpectedTemplate {
    int id;
    const char* caption;
    int cx, cy;
    uint32_t style;
    std::vector<ExpectedControl> controls;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExpectedTemplate. Without it a parameter would be printed as the raw bytes of the struct.
void PrintTo(const ExpectedTemplate& t, std::ostream* os) { *os << '"' << t.caption << '"'; }

// The style common to all four dialogs. The login dialog adds kVisible and kAppWindow to it; the
// others use it as it is.
constexpr uint32_t kModal = kPopup | kCaption | kSysMenu | kModalFrame;
constexpr uint32_t kCombo = kDropDown | kSort | kVScroll | kTabStop;  // no auto-scroll: text fits the field
constexpr uint32_t kEdit = kBorder | kAutoHScroll | kTabStop;

// Ids need to be unique only within one template: 1012 is the express button of the login dialog
// and also the second account field of the setup dialog. The order is the template's, not that on
// the screen, so the last setup label comes after the fields although it sits above them at y 34.
const ExpectedTemplate kTemplates[] = {
    {res::IDD_ABOUTBOX,
     "About ORVELIN",
     235,
     55,
     kModal,
     {
         {K::Label, kNoId, "ORVELIN Version 1.0", 7, 7, 74, 8, kNoPrefix},
         {K::Label, kNoId, nullptr, 83, 7, 83, 8, 0},
         {K::DefPushButton, IDOK, "OK", 178, 7, 50, 14, kTabStop},
         {K::Label, kNoId, nullptr, 7, 20, 166, 28, 0},
     }},
    {res::IDD_LOGIN_DIALOG,
     "ORVELIN",
     249,
     166,
     kModal | kVisible | kAppWindow,
     {
         {K::DefPushButton, IDOK, "LOGIN !", 192, 13, 50, 14, kTabStop},
         {K::PushButton, IDCANCEL, "Cancel", 192, 36, 50, 14, kTabStop},
         {K::PushButton, 1000, "ADD", 192, 59, 50, 14, kTabStop},
         {K::Label, kNoId, "Username :", 19, 20, 37, 8, 0},
         {K::ComboBox, 1002, "", 56, 18, 118, 83, kCombo},
         {K::Label, kNoId, "Password :", 19, 36, 36, 8, 0},
         {K::Edit, 1003, "", 56, 33, 118, 14, kPassword | kEdit},
         {K::Label, kNoId, "Character :", 20, 52, 36, 8, 0},
         {K::ComboBox, 1004, "", 56, 50, 118, 77, kCombo},
         {K::GroupBox, kNoId, "Horizons Login Information", 7, 7, 176, 66, 0},
         {K::Picture, kNoId, "", 7, 75, 0, 0, 0},  // the bitmap's own size
         {K::PushButton, 1010, "SETTINGS", 192, 145, 50, 14, kTabStop},
         {K::PushButton, 1012, "Express  Login", 192, 87, 50, 33, kMultiLine | kTabStop},
     }},
    {res::IDD_SETTINGS,
     "ORVELIN Settings Page",
     186,
     90,
     kModal,
     {
         {K::DefPushButton, IDOK, "OK", 129, 7, 50, 14, kTabStop},
         {K::AutoCheckBox, 1005, "Close IE on Launch", 7, 7, 78, 10, kTabStop},
         {K::AutoCheckBox, 1006, "Discovery Mode", 7, 18, 67, 10, kTabStop},
         {K::AutoCheckBox, 1007, "Enable Express Mode", 7, 29, 85, 10, kTabStop},
         {K::Label, kNoId, "Timing Delay", 137, 60, 42, 8, 0},
         {K::Edit, 1008, "", 137, 69, 40, 14, kEdit},
         {K::Label, kNoId, "Retries", 101, 60, 23, 8, 0},
         {K::Edit, 1009, "", 94, 69, 40, 14, kEdit},
     }},
    {res::IDD_SETUP,
     "Initial Setup of ORVELIN",
     331,
     162,
     kModal,
     {
         {K::DefPushButton, IDOK, "DONE !", 261, 141, 50, 14, kTabStop},
         {K::Label, kNoId,
          "Enter the account names you have (up to 4 of them).  Otherwise leave the boxes empty.  Default "
          "settings will be inserted for other parameters, which you can adjust later with the [SETTINGS] "
          "button.",
          7, 7, 317, 20, 0},
         {K::Label, kNoId, "Account #1", 48, 63, 38, 8, 0},
         {K::Edit, 1011, "", 92, 61, 170, 14, kEdit},
         {K::Label, kNoId, "Account #2", 48, 82, 38, 8, 0},
         {K::Edit, 1012, "", 92, 81, 170, 14, kEdit},
         {K::Label, kNoId, "Account #3", 48, 103, 38, 8, 0},
         {K::Edit, 1013, "", 92, 101, 170, 14, kEdit},
         {K::Label, kNoId, "Account #4", 48, 124, 38, 8, 0},
         {K::Edit, 1014, "", 92, 121, 170, 14, kEdit},
         {K::Label, kNoId,
          "After you have done this, you can select the account and add characterson the main screen by "
          "entering them into the character box and pressing ADD.  Make sure the first letter of each "
          "character is capatilized !",
          7, 34, 317, 28, 0},
     }},
};

// Holds nothing itself; it ties the test body to the list of parameters given at the end.
class DialogTemplateTest : public ::testing::TestWithParam<ExpectedTemplate> {};

TEST_P(DialogTemplateTest, HoldsExactlyTheseControlsInTabOrder) {
    const ExpectedTemplate& expected = GetParam();
    const DialogTemplate* t = FindDialogTemplate(expected.id);
    // Stops here for an unknown id, because the pointer is dereferenced from the next line on.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, expected.caption);
    EXPECT_EQ(t->cx, expected.cx);
    EXPECT_EQ(t->cy, expected.cy);
    // The font is the same in all the templates, so it is written here and not in the table.
    EXPECT_EQ(t->fontName, "MS Sans Serif");
    EXPECT_EQ(t->fontPointSize, 8);
    EXPECT_EQ(t->style, expected.style);
    // The loop runs over the expected count and indexes the template's controls with it, so a
    // shorter list has to stop the test before it is read past its end.
    ASSERT_EQ(t->controls.size(), expected.controls.size());
    for (size_t i = 0; i < expected.controls.size(); ++i) {
        const ExpectedControl& e = expected.controls[i];
        const ControlTemplate& c = t->controls[i];
        // Adds the index and template id to each failure of this pass; without it, a wrong label
        // with no id would be hard to find.
        SCOPED_TRACE("control " + std::to_string(i) + " of template " + std::to_string(expected.id));
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_EQ(c.id, e.id);
        if (e.text) {
            EXPECT_EQ(c.text, e.text);
        } else {
            EXPECT_FALSE(c.text.empty());
        }
        // Comparing vectors shows all four numbers in one failure. The outer brackets are needed
        // because the macro would otherwise split its arguments at the commas inside the braces.
        EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}), (std::vector<int>{e.x, e.y, e.cx, e.cy}));
        EXPECT_EQ(c.style, e.style);
        // The picture has no text and a size of 0 by 0 in the table, so its image id is what shows
        // that it is the right one.
        if (c.kind == K::Picture) {
            EXPECT_EQ(c.imageId, res::IDB_LOGIN_PICTURE);
        }
    }
}

// The id forms the test name, such as template_ followed by a number. GoogleTest allows only
// letters, digits and underscores there and wants each name once, so the captions with their
// spaces would not do.
INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplateTest, ::testing::ValuesIn(kTemplates),
                         [](const ::testing::TestParamInfo<ExpectedTemplate>& info) {
                             return "template_" + std::to_string(info.param.id);
                         });

}  // namespace
