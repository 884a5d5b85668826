#include "e2e/message_box_reader.h"

#include <cstdio>
#include <sstream>
#include <thread>

#include "e2e/desktop.h"

namespace e2e {
namespace {

std::string Output(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// xdotool speaks in decimal ids, xprop in hexadecimal.
std::string Decimal(const std::string& hex) {
    try {
        return std::to_string(std::stoul(hex, nullptr, 16));
    } catch (...) {
        return {};
    }
}

}  // namespace

std::vector<std::string> VisibleWindowsOf(pid_t pid) {
    return Lines(Output("xdotool search --onlyvisible --pid " + std::to_string(pid)));
}

std::string WaitForOtherWindow(pid_t pid, const std::string& known, std::chrono::milliseconds limit) {
    std::string other;
    WaitUntil(
        [&] {
            for (const std::string& window : VisibleWindowsOf(pid))
                if (window != known && !WindowName(window).empty()) other = window;
            return !other.empty();
        },
        limit);
    return other;
}

std::string WindowName(const std::string& window) {
    std::string name = Output("xdotool getwindowname " + window);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

std::string MessageBoxText(const std::string& window) {
    Focus(window);
    Keys({"ctrl+c"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Output("xclip -o -selection clipboard");
}

std::vector<std::string> StackingOrder() {
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600003"
    std::string line = Output("xprop -root _NET_CLIENT_LIST_STACKING");
    std::vector<std::string> windows;
    for (size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2)) {
        size_t end = line.find_first_of(", \n", at);
        windows.push_back(Decimal(line.substr(at, end - at)));
    }
    return windows;
}

std::string VisibleWindowOfClass(const std::string& pattern) {
    std::vector<std::string> windows = Lines(Output("xdotool search --onlyvisible --class '" + pattern + "'"));
    return windows.empty() ? std::string() : windows.front();
}

bool WindowManagerRunning() {
    return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
}

std::string WindowState(const std::string& window) { return Output("xprop -id " + window + " _NET_WM_STATE"); }

}  // namespace e2e
