#pragma once

#include <cstdint>
#include <string>

// A desktop shortcut that plays one character: a desktop entry whose command line is ORVELIN's --play,
// so it starts the game at once whenever express login can, and else opens the dialog on the character.
namespace app {

// The system menu's entry; outside 0x0010-0x001F, which all open the About box.
constexpr uint32_t kMakeShortcutCommand = 0x0050;
constexpr const char* kMakeShortcutText = "Make a desktop &shortcut...";

struct ShortcutRequest {
    std::string program;  // ORVELIN as a full path
    std::string folder;   // ORVELIN's folder, where the account and character are listed
    std::string account;
    std::string character;
};

// One word of an Exec line: quoted when it holds a character the desktop entry format reserves (a
// double quote, backquote, dollar sign and backslash then escaped with a backslash), and every percent
// sign written twice, which is a literal one there. The escapes of the line as a string value follow.
std::string DesktopExecWord(const std::string& word);

// A text as the value of a desktop entry key: a backslash, tab, line end and carriage return escaped,
// and a leading space written as \s.
std::string DesktopValue(const std::string& text);

// The entry's file name: "orvelin-<account>-<character>.desktop" with letters and digits kept and
// every other byte as '_'; when any was changed, or a name was cut short, a number made from both whole
// names follows, so that two characters never share a file.
std::string ShortcutFileName(const std::string& account, const std::string& character);

// The name the desktop's menu shows for it. Desktop entries are UTF-8, so here and in the entry the names
// are the text their bytes stand for.
std::string ShortcutName(const ShortcutRequest& request);

// The whole desktop entry. The names stand after "--", so that one that begins with a dash is never
// taken for an option, by ORVELIN or by its toolkit.
std::string ShortcutEntry(const ShortcutRequest& request);

// Writes the entry to path as the program's other files are written: whole or not at all, readable by
// the player only (it names an account), never through another user's link nor into a folder that
// others may add files to. Empty when written, else why not, as a file's refusal is told.
std::string WriteShortcut(const std::string& path, const std::string& entry);

}  // namespace app
