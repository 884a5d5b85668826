/*
 * Holds the layouts of the four dialogs as constant data and finds one by its id. A template gives
 * its id, title, width, height, font and style, then its controls, each with its kind, id, text,
 * left, top, width, height and style. Code reaches a control through its id, so the ones marked
 * kNoId are fixed decoration. Positions are plain numbers that nothing here checks, so a control
 * that is moved or grown has to be fitted against its neighbours and the dialog's size by hand.
 */
#include "framework/dialog_ids.h"
#include "framework/dialog_template.h"
#include "res/resource.h"

namespace framework {
namespace {

using K = ControlKind;
// Shared by the edit boxes of three dialogs, so a flag added here changes them all; the password
// box adds kPassword on top.
constexpr uint32_t kEditStyle = kBorder | kAutoHScroll | kTabStop;
// With kSort an entry's place in the list need not be the order it was added in, so an index kept
// from adding may point at another entry.
constexpr uint32_t kComboStyle = kDropDown | kSort | kVScroll | kTabStop;
constexpr uint32_t kModalStyle = kPopup | kCaption | kSysMenu | kModalFrame;
constexpr const char* kFont = "MS Sans Serif";

// The OK button ends at 178 + 50 = 228, which leaves a margin of 7 in the width of 235; the other
// dialogs keep the same margin on the right.
const DialogTemplate kAbout{res::IDD_ABOUTBOX,
                            "About ORVELIN",
                            235,
                            55,
                            kFont,
                            8,
                            kModalStyle,
                            {
                                {K::Label, kNoId, "ORVELIN Version 1.0", 7, 7, 74, 8, kNoPrefix},
                                {K::Label, kNoId, "Made by the ORVELIN team", 83, 7, 83, 8},
                                {K::DefPushButton, IDOK, "OK", 178, 7, 50, 14, kTabStop},
                                {K::Label, kNoId,
                                 "Questions and ideas are welcome through the project's page. ORVELIN is "
                                 "free to use, copy and share.",
                                 7, 20, 166, 28},
                            }};

// The rows are 15 to 17 units apart, yet the combo boxes are 83 and 77 high: as in Windows dialog
// templates, that height takes in the opened list, so trimming it to the row would leave the list
// no room. The picture is 0 by 0, so the template fixes only its corner.
const DialogTemplate kLogin{
    res::IDD_LOGIN_DIALOG,
    "ORVELIN",
    249,
    166,
    kFont,
    8,
    kModalStyle | kVisible | kAppWindow,
    {
        {K::DefPushButton, IDOK, "LOGIN !", 192, 13, 50, 14, kTabStop},
        {K::PushButton, IDCANCEL, "Cancel", 192, 36, 50, 14, kTabStop},
        {K::PushButton, res::IDC_ADD, "ADD", 192, 59, 50, 14, kTabStop},
        {K::Label, kNoId, "Username :", 19, 20, 37, 8},
        {K::ComboBox, res::IDC_USERNAME, "", 56, 18, 118, 83, kComboStyle},
        {K::Label, kNoId, "Password :", 19, 36, 36, 8},
        {K::Edit, res::IDC_PASSWORD, "", 56, 33, 118, 14, kPassword | kEditStyle},
        {K::Label, kNoId, "Character :", 20, 52, 36, 8},
        {K::ComboBox, res::IDC_CHARACTER, "", 56, 50, 118, 77, kComboStyle},
        {K::GroupBox, kNoId, "Horizons Login Information", 7, 7, 176, 66},
        {K::Picture, kNoId, "", 7, 75, 0, 0, 0, res::IDB_LOGIN_PICTURE},
        {K::PushButton, res::IDC_SETTINGS, "SETTINGS", 192, 145, 50, 14, kTabStop},
        {K::PushButton, res::IDC_EXPRESS, "Express  Login", 192, 87, 50, 33, kMultiLine | kTabStop},
    }};

// Both number boxes use the plain kEditStyle, which does not ask for digits only, so the code that
// reads them has to cope with any text.
const DialogTemplate kSettings{
    res::IDD_SETTINGS,
    "ORVELIN Settings Page",
    186,
    90,
    kFont,
    8,
    kModalStyle,
    {
        {K::DefPushButton, IDOK, "OK", 129, 7, 50, 14, kTabStop},
        {K::AutoCheckBox, res::IDC_CLOSE_BROWSER, "Close IE on Launch", 7, 7, 78, 10, kTabStop},
        {K::AutoCheckBox, res::IDC_DISCOVERY_MODE, "Discovery Mode", 7, 18, 67, 10, kTabStop},
        {K::AutoCheckBox, res::IDC_EXPRESS_MODE, "Enable Express Mode", 7, 29, 85, 10, kTabStop},
        {K::Label, kNoId, "Timing Delay", 137, 60, 42, 8},
        {K::Edit, res::IDC_TIMING_DELAY, "", 137, 69, 40, 14, kEditStyle},
        {K::Label, kNoId, "Retries", 101, 60, 23, 8},
        {K::Edit, res::IDC_RETRIES, "", 94, 69, 40, 14, kEditStyle},
    }};

// The four rows are tied to the number in the introduction and to IDC_ACCOUNT1 to IDC_ACCOUNT4.
// The last box ends at 121 + 14 = 135 and DONE starts at 141, so a fifth row needs a taller dialog
// too.
const DialogTemplate kSetup{
    res::IDD_SETUP,
    "Initial Setup of ORVELIN",
    331,
    162,
    kFont,
    8,
    kModalStyle,
    {
        {K::DefPushButton, IDOK, "DONE !", 261, 141, 50, 14, kTabStop},
        {K::Label, kNoId,
         "Enter the account names you have (up to 4 of them).  Otherwise leave the boxes empty.  Default "
         "settings will be inserted for other parameters, which you can adjust later with the [SETTINGS] "
         "button.",
         7, 7, 317, 20},
        {K::Label, kNoId, "Account #1", 48, 63, 38, 8},
        {K::Edit, res::IDC_ACCOUNT1, "", 92, 61, 170, 14, kEditStyle},
        {K::Label, kNoId, "Account #2", 48, 82, 38, 8},
        {K::Edit, res::IDC_ACCOUNT2, "", 92, 81, 170, 14, kEditStyle},
        {K::Label, kNoId, "Account #3", 48, 103, 38, 8},
        {K::Edit, res::IDC_ACCOUNT3, "", 92, 101, 170, 14, kEditStyle},
        {K::Label, kNoId, "Account #4", 48, 124, 38, 8},
        {K::Edit, res::IDC_ACCOUNT4, "", 92, 121, 170, 14, kEditStyle},
        {K::Label, kNoId,
         "After you have done this, you can select the account and add characterson the main screen by "
         "entering "
         "them into the character box and pressing ADD.  Make sure the first letter of each character is "
         "capatilized !",
         7, 34, 317, 28},
    }};

}  // namespace

// The result points at a constant that lives as long as the program, so the caller must not free
// it; an id without a template gives null, which the caller must check for.
const DialogTemplate* FindDialogTemplate(int id) {
    // A new template is found only once it is listed here. The first match wins, so the ids must
    // differ.
    for (const DialogTemplate* t : {&kAbout, &kLogin, &kSettings, &kSetup}) {
        if (t->id == id) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace framework
