#include "app/desktop_shortcut.h"

#include <string_view>

#include "app/command_line.h"
#include "files/text_file.h"
#include "text/windows_1252.h"

namespace app {
namespace {

// What the desktop entry format reserves in an Exec word; '=' too, which a program's path may not hold
// unquoted.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`=";
// Counted for the account and the character separately, so the file name before the hash has at
// most 8 + 40 + 1 + 40 = 89 bytes.
constexpr size_t kLongestPart = 40;

// ASCII ranges only, so the answer does not hang on the locale, and the bytes of an accented UTF-8
// letter count as neither.
bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// 32-bit FNV-1a, in eight hex digits.
std::string Fingerprint(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 16777619u;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex(8, '0');
    for (int i = 7; i >= 0; --i, hash >>= 4) {
        hex[static_cast<size_t>(i)] = kDigits[hash & 0xF];
    }
    return hex;
}

// The name with letters and digits only; false in changed when it came through unchanged.
std::string SafePart(const std::string& name, bool& changed) {
    // changed is only ever set, never cleared: ShortcutFileName passes one flag through both
    // names.
    std::string part;
    for (char c : name) {
        // Tested before a byte is added, so a name of exactly 40 bytes passes whole and the 41st
        // sets changed.
        if (part.size() == kLongestPart) {
            changed = true;
            break;
        }
        if (IsAsciiLetterOrDigit(c)) {
            part += c;
        } else {
            part += '_';
            changed = true;
        }
    }
    if (part.empty()) {
        part = '_';
        changed = true;
    }
    return part;
}

}  // namespace

std::string DesktopExecWord(const std::string& word) {
    std::string quoted;
    // An empty word is quoted too, or it would vanish from the line and the words after it would
    // move up one place.
    const bool quote = word.empty() || word.find_first_of(kReserved) != std::string::npos;
    if (quote) {
        quoted += '"';
    }
    for (char c : word) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            quoted += '\\';
        }
        quoted += c;
        if (c == '%') {
            quoted += '%';
        }
    }
    if (quote) {
        quoted += '"';
    }
    return quoted;
}

std::string DesktopValue(const std::string& text) {
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            case '\\':
                value += "\\\\";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\r':
                value += "\\r";
                break;
            case ' ':
                // Only a leading space needs this: the format ignores spaces after the equals
                // sign.
                value += i == 0 ? "\\s" : " ";
                break;
            default:
                value += text[i];
        }
    }
    return value;
}

std::string ShortcutFileName(const std::string& account, const std::string& character) {
    bool changed = false;
    std::string name = "orvelin-" + SafePart(account, changed) + "-" + SafePart(character, changed);
    // The names' own lengths go in too, so that no two pairs of names run together.
    if (changed) {
        // Accounts and characters ab, c and a, bc hash 2:abc and 1:abc, where the bare names would
        // both give abc.
        name += '-' + Fingerprint(std::to_string(account.size()) + ":" + account + character);
    }
    return name + ".desktop";
}

std::string ShortcutName(const ShortcutRequest& request) {
    return "Horizons: " + text::Utf8Text(request.character) + " (" + text::Utf8Text(request.account) + ")";
}

std::string ShortcutEntry(const ShortcutRequest& request) {
    const std::string account = text::Utf8Text(request.account);
    const std::string character = text::Utf8Text(request.character);
    std::string exec;
    for (const std::string& word : {request.program, std::string("--folder"), request.folder,
                                    std::string("--play"), std::string(kEndOfOptions), account, character}) {
        exec.append(exec.empty() ? "" : " ").append(DesktopExecWord(word));
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=" +
           DesktopValue(ShortcutName(request)) +
           "\n"
           "Comment=" +
           DesktopValue("Plays " + character + " of the account " + account +
                        " with ORVELIN: express login when it can, else the dialog ready for the password") +
           "\n"
           "Exec=" +
           DesktopValue(exec) +
           "\n"
           "Icon=orvelin\n"
           "Terminal=false\n"
           "Categories=Game;\n";
}

std::string WriteShortcut(const std::string& path, const std::string& entry) {
    files::TextFile file;
    if (!file.Open(path, files::TextFile::Mode::Rewrite, files::TextFile::Access::OwnerOnly)) {
        return file.OpenErrorText();
    }
    try {
        file.WriteBytes(entry);
        file.Close();
    } catch (const files::FileError& error) {
        return error.reason();
    }
    return {};
}

}  // namespace app
