/*
 * Answers questions about the X11 desktop by running xdotool, xprop and xclip and parsing the text
 * they print. Window ids travel as decimal strings, so those from the stacking list can be
 * compared with those from the searches. Lookups that find nothing give an empty string or list,
 * and callers check for that.
 */
#include "e2e/message_box_reader.h"

#include <sstream>
#include <thread>

#include "e2e/desktop.h"

namespace e2e {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// xdotool speaks in decimal ids, xprop in hexadecimal.
std::string Decimal(const std::string& hex) {
    try {
        return std::to_string(std::stoul(hex, nullptr, 16));
    } catch (...) {
        // stoul throws on text without hex digits or out of range; the empty id then matches no
        // window.
        return {};
    }
}

}  // namespace

std::vector<std::string> VisibleWindowsOf(pid_t pid) {
    return Lines(CommandOutput({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}));
}

// Polls until the process shows a named window other than known. The inner loop does not stop at a
// match, so the last one listed wins; on timeout the result is empty.
std::string WaitForOtherWindow(pid_t pid, const std::string& known, std::chrono::milliseconds limit) {
    std::string other;
    WaitUntil(
        [&] {
            for (const std::string& window : VisibleWindowsOf(pid)) {
                if (window != known && !WindowName(window).empty()) {
                    other = window;
                }
            }
            return !other.empty();
        },
        limit);
    return other;
}

std::string WindowName(const std::string& window) {
    std::string name = CommandOutput({"xdotool", "getwindowname", window});
    while (!name.empty() && name.back() == '\n') {
        name.pop_back();
    }
    return name;
}

std::string MessageBoxText(const std::string& window) {
    // The keys go to the focused window, so focus comes first; the pause gives the copy time to
    // reach the clipboard.
    Focus(window);
    Keys({"ctrl+c"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return CommandOutput({"xclip", "-o", "-selection", "clipboard"});
}

std::vector<std::string> StackingOrder() {
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600003"
    std::string line = CommandOutput({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
    std::vector<std::string> windows;
    // Entries run from bottom to top, so a later index means a higher window. 0x400007 becomes
    // "4194311".
    for (size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2)) {
        // For the last id without a delimiter, end is npos and substr stops at the end of the
        // line.
        size_t end = line.find_first_of(", \n", at);
        windows.push_back(Decimal(line.substr(at, end - at)));
    }
    return windows;
}

std::string VisibleWindowOfClass(const std::string& pattern) {
    std::vector<std::string> windows =
        Lines(CommandOutput({"xdotool", "search", "--onlyvisible", "--class", pattern}));
    return windows.empty() ? std::string() : windows.front();
}

bool WindowManagerRunning() {
    return CommandOutput({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
           std::string::npos;
}

std::string WindowState(const std::string& window) {
    return CommandOutput({"xprop", "-id", window, "_NET_WM_STATE"});
}

}  // namespace e2e
