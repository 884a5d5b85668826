#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Dialog templates as data: what a resource compiler would have produced. Positions and sizes are in
// dialog units, turned into pixels from the dialog font when the dialog is built.
namespace framework {

enum class ControlKind { PushButton, DefPushButton, AutoCheckBox, Edit, ComboBox, Label, GroupBox, Picture };

enum ControlStyle : uint32_t {
    kTabStop = 1u << 0,
    kPassword = 1u << 1,
    kAutoHScroll = 1u << 2,
    kBorder = 1u << 3,
    kMultiLine = 1u << 4,
    kVScroll = 1u << 5,
    kSort = 1u << 6,
    kDropDown = 1u << 7,  // a combo box with an editable field
    kNoPrefix = 1u << 8,  // a label that shows '&' as it is
};

enum DialogStyle : uint32_t {
    kPopup = 1u << 0,
    kVisible = 1u << 1,
    kCaption = 1u << 2,
    kSysMenu = 1u << 3,
    kModalFrame = 1u << 4,
    kAppWindow = 1u << 5,  // a button of its own on the task bar
};

constexpr int kNoId = -1;

struct ControlTemplate {
    ControlKind kind;
    int id;
    std::string text;
    int x, y, cx, cy;
    uint32_t style = 0;
    int imageId = 0;  // the bitmap of a picture
};

struct DialogTemplate {
    int id;
    std::string caption;
    int cx, cy;
    std::string fontName;
    int fontPointSize;
    uint32_t style;
    // In tab order. A label right before an edit or combo box names it for a screen reader.
    std::vector<ControlTemplate> controls;
};

// Defined with the program's resources; null for an unknown id.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace framework
